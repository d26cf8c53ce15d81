/*
 * The options dialog. The full-screen and game-cursor checkboxes are set from the player profile
 * on open, and update copies any change straight back into the profile each frame. The sliders
 * object takes its values from the profile on open and is restored on close. Accept saves the
 * profile and hides; close restores the sliders and hides. Reset goes through a
 * ResetQuestionWindow: when that window hides with result 0, onHidden resets game progress and the
 * tutorials and saves the properties.
 */
#include "dialogs/options_window.h"

#include "animationeditor/scene_node.h"
#include "dialogs/facebook_message_wnd.h"
#include "dialogs/reset_question_window.h"
#include "meta/game_properties.h"
#include "meta/player_profile.h"
#include "tutorial/tutorial_registry.h"
#include "ui/ui_button.h"
#include "ui/ui_widget.h"

namespace {

VQ::UICheckBox* checkBox(VQ::UIWidget* root, const char* name)
{
    return root ? dynamic_cast<VQ::UICheckBox*>(root->findChild(name)) : nullptr;
}

}  // namespace

void resetPlayerProgress()
{
    GameProperties* properties = GameProperties::instance();
    properties->resetProgress();
    // The tutorial registry is reset between the progress reset and the save, so the save comes
    // after both resets.
    TutorialRegistry::instance()->reset();
    properties->save();
}

OptionsWindow::OptionsWindow() :
    DialogWindow("options_window_ui", "OptionsWindow", "gui"),
    sliders(*this, this),
    messageWindow(new FacebookMessageWnd()),
    facebookText(sceneNode("#facebook_btn_text")),
    resetQuestion(new ResetQuestionWindow())
{
    // Listening to the question window lets onHidden read its result when it closes.
    resetQuestion->addListener(this);
    setSceneText(facebookText, "FACEBOOK_BTN_TEXT_CONNECT", true);
    if (AE::ISceneNode* button = sceneNode("facebook_btn"))
        button->setEnabled(false);
    bindButton("btnReset", this, &OptionsWindow::showResetQuestion);
    bindButton("btnAccept", this, &OptionsWindow::accept);
    bindWayBack("btnClose", this, &OptionsWindow::close);
}

OptionsWindow::~OptionsWindow()
{
    // The child windows are only marked for removal here, not deleted.
    messageWindow->removalMark = true;
    resetQuestion->removalMark = true;
}

void OptionsWindow::open()
{
    const PlayerProfile* profile = GameProperties::instance()->profile();
    // The boxes are set from the profile before showing; update copies later changes back.
    if (VQ::UICheckBox* box = checkBox(root, "checkFullScreen"))
        box->isChecked = profile->fullscreen != 0;
    if (VQ::UICheckBox* box = checkBox(root, "checkGameCursor"))
        box->isChecked = profile->gameCursor != 0;
    if (AE::Marker* marker = scene->getMarker("main_menu"))
        marker->start(true);
    sliders.takeFromProfile();
    show(true);
}

void OptionsWindow::update(float dt)
{
    (void)dt;
    sliders.update(isTopmost());
    PlayerProfile* profile = GameProperties::instance()->profile();
    // The profile is written only when a box and its flag disagree, so an unchanged box costs
    // nothing.
    if (const VQ::UICheckBox* box = checkBox(root, "checkFullScreen"); box && box->isChecked != (profile->fullscreen != 0))
        profile->fullscreen = box->isChecked ? 1 : 0;
    // The application draws its own cursor by this flag from the next frame.
    if (const VQ::UICheckBox* box = checkBox(root, "checkGameCursor"); box && box->isChecked != (profile->gameCursor != 0))
        profile->gameCursor = box->isChecked ? 1 : 0;
}

void OptionsWindow::onScroll(ScrollBar* bar, float value)
{
    sliders.onScroll(bar, value);
}

void OptionsWindow::onHidden(DialogWindow* window)
{
    // The question window sets result to 1 each time it shows and to 0 only when the accept hold
    // completes. Any other way of closing it therefore leaves progress alone.
    if (window == resetQuestion && resetQuestion->result == 0)
        resetPlayerProgress();
}

void OptionsWindow::showResetQuestion()
{
    // Clicks are ignored unless the window is fully shown.
    if (state == SHOWN)
        resetQuestion->show(false);
}

void OptionsWindow::accept()
{
    if (state != SHOWN)
        return;
    saveProfileNow();
    hide();
}

void OptionsWindow::close()
{
    if (state != SHOWN)
        return;
    // Close undoes the slider changes before hiding; accept keeps them and saves.
    sliders.restore();
    hide();
}
