#pragma once
// Answers the program's message boxes without a person while it lives, and keeps their texts;
// the runner that was installed before comes back when it goes. Header only: the tests that use
// it link the message boxes themselves.
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"

#include <QLabel>
#include <QList>
#include <QStringList>

#include <functional>

namespace testsupport {

struct BoxAnswers {
    QStringList texts;
    QList<int> answers; // used in turn; OK when used up
    // Runs while each box stands, before it is answered.
    std::function<void()> whileAsked;
    kito::MessageBoxRunner previous = kito::setMessageBoxRunner([this](kito::TMessageForm& form) {
        QStringList parts;
        for (const QLabel* label : form.findChildren<QLabel*>())
            if (!label->text().isEmpty())
                parts.append(label->text());
        texts.append(parts.join(u' '));
        if (whileAsked)
            whileAsked();
        return answers.isEmpty() ? kito::ModalResult::OK : answers.takeFirst();
    });
    BoxAnswers() = default;
    BoxAnswers(const BoxAnswers&) = delete;
    BoxAnswers& operator=(const BoxAnswers&) = delete;
    ~BoxAnswers() { kito::setMessageBoxRunner(previous); }
};

} // namespace testsupport
