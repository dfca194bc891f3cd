#pragma once
// Answers the program's message boxes during a test with a given result and remembers their
// texts; the previous runner comes back when it goes.
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"

#include <QLabel>
#include <QStringList>

struct BoxAnswerer {
    explicit BoxAnswerer(int answer = kito::ModalResult::OK)
        : result(answer),
          previous(kito::setMessageBoxRunner([this](kito::TMessageForm& form) {
              const auto* message = form.findChild<QLabel*>(QStringLiteral("Message"));
              texts << (message ? message->text() : QString());
              return result;
          }))
    {
    }
    ~BoxAnswerer() { kito::setMessageBoxRunner(previous); }
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    int result;
    QStringList texts;
    kito::MessageBoxRunner previous;
};
