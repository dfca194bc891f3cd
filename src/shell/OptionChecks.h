#pragma once
// The check boxes of the Environment Options dialog: the page each sits on, its group there,
// its caption and the option it edits, in the order of the pages.
#include "model/Options.h"

#include <QString>
#include <vector>

namespace shell {

struct OptionCheck {
    int page = 0;
    QString name;
    QString caption;
    bool model::Options::* option = nullptr;
    // The group box it sits in; empty for none, a blank for an untitled one.
    QString group;
};

const std::vector<OptionCheck>& OptionChecks();

} // namespace shell
