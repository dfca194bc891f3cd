#pragma once
// The one guard through which every slot and step of a plug-in's windows runs. Qt does not carry
// exceptions through its event loop, and none may cross the plug-in's exports, so a failure is
// caught here and shown in an error box over the window that ran the step; the window stays
// open. UI thread only.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <utility>

namespace pluginmodule {

// Runs step; answers false after showing what it threw. Never throws itself.
bool RunGuarded(QWidget* owner, const std::function<void()>& step) noexcept;

// A slot that runs step through the guard, for connect():
//   connect(button, &QPushButton::clicked, this, Guarded(this, [this] { ... }));
template <class Step>
auto Guarded(QWidget* owner, Step step)
{
    return [owner = QPointer<QWidget>(owner), step = std::move(step)]() {
        RunGuarded(owner.data(), step);
    };
}

} // namespace pluginmodule
