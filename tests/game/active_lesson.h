#pragma once
// A lesson on screen for as long as the object lives: what the rules and the
// board hold back while a new player is being taught. It reacts to nothing.

#include <memory>
#include <utility>
#include <vector>

#include "tutorial/tutorial_lesson.h"
#include "tutorial/tutorial_registry.h"
#include "tutorial/tutorial_sequence.h"

class ActiveLesson {
public:
    ActiveLesson()
    {
        std::vector<std::unique_ptr<TutorialLesson>> lessons;
        lessons.push_back(std::make_unique<Silent>());
        sequence = new TutorialSequence("held", std::move(lessons));
        TutorialRegistry::instance()->add(sequence);
        if (sequence->current)
            sequence->current->state = TutorialLesson::ACTIVE;
    }
    ~ActiveLesson() { TutorialRegistry::destroy(); }
    ActiveLesson(const ActiveLesson&) = delete;
    ActiveLesson& operator=(const ActiveLesson&) = delete;

    bool active() const { return sequence->current && sequence->current->state == TutorialLesson::ACTIVE; }

private:
    class Silent : public TutorialLesson {
    public:
        Silent() : TutorialLesson(nullptr) {}
        void onEvent(GameEvent*) override {}
    };
    TutorialSequence* sequence = nullptr;
};
