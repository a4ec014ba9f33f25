#pragma once
// What the main window's search row keeps between clicks on its lists.

#include "corvane/accounts/SearchCriteria.h"
#include "platform/profile/Profile.h"

#include <QString>
#include <optional>

struct SearchState
{
    Search::EntryKind kind = Search::EntryKind::None; // the value entry last set up
    QString yesNoCaption;                             // the yes/no field last set up
    bool silent = false; // the field list is selecting operator and value itself
    bool SearchingBills = false; // a find on the billing group runs
    QString oldText; // the value text when it got the focus, for Esc
    // What the field list was filled from: it depends on the settings alone,
    // so another book or tab of the same group keeps it.
    struct Filled
    {
        Search::Group group = Search::Group::Accounts;
        profile::IniFile from;
    };
    std::optional<Filled> fieldsFrom;
};
