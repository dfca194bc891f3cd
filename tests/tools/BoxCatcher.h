#pragma once
// The message boxes of a window test: each is answered at once (Yes/OK unless told otherwise)
// and its text kept; the previous box runner comes back at the end of the scope.
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"

#include <QLabel>
#include <QStringList>

// Answers every message box with OK (or Yes) and keeps its text.
class BoxCatcher {
public:
    BoxCatcher()
        : m_previous(kito::setMessageBoxRunner([this](kito::TMessageForm& form) {
            QStringList texts;
            for (const QLabel* label : form.findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    texts << label->text();
            m_texts << texts.join(QLatin1Char(' '));
            return answer;
        }))
    {
    }
    ~BoxCatcher() { kito::setMessageBoxRunner(std::move(m_previous)); }
    QStringList texts() const { return m_texts; }
    int answer = kito::ModalResult::Yes;

private:
    QStringList m_texts;
    kito::MessageBoxRunner m_previous;
};
