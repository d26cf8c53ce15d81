-- The message that the progress could not be saved.
-- Written by tools/ui_gen from its window list.

SaveProblemWindow = {
    id = "SaveProblemWindow", class = "UIWidget", position = { 563, 315 },
    childs = {
        { id = "gui", class = "UISceneNode", scene = "save_problem_window_xml",
          childs = {
            { id = "btnOk", class = "UIButton", position = { 220, 256 }, customClientRect = { 0, 0, 160, 48 },
              text = "#BUTTON_OK", fontPreset = "font_presets_lua:button", color = { 58, 32, 14, 255 },
              childs = {
                  { id = "btnOkIdle", class = "UISprite", imagename = "widget_sprites", tablename = "ButtonIdle" },
                  { id = "btnOkHigh", class = "UISprite", imagename = "widget_sprites", tablename = "ButtonHighlighted" },
              },
              states = {
                  { id = "onIdle", propertyChanges = {
                      { target = "btnOkIdle", property = "transparency", duration = 0.15, value = 1 },
                      { target = "btnOkHigh", property = "transparency", duration = 0.15, value = 0 } } },
                  { id = "onSelect", propertyChanges = {
                      { target = "btnOkHigh", property = "transparency", duration = 0.15, value = 1 } } },
              } },
          } },
    },
    states = {
        { id = "onIdle", propertyChanges = {
            { target = "SaveProblemWindow", property = "transparency", duration = 0.25, value = 1 },
            { target = "gui", property = "transparency", duration = 0.25, value = 1 },
            { target = "btnOk", property = "transparency", duration = 0.25, value = 1 },
        } },
    },
    initialState = "onIdle",
}
