/*
 * Hands eleven report composers to the preview's table under their names, once in the life of the
 * program.
 */
#include "corvane/reports/ReportComposers.h"

#include "corvane/preview/ReportDispatch.h"
#include "corvane/reports/BillsLayouts.h"
#include "corvane/reports/JournalLayout.h"
#include "corvane/reports/PastDueLayout.h"
#include "corvane/reports/ReportLayouts.h"
#include "corvane/reports/TranLayout.h"

namespace reports {

void InstallComposers()
{
    // The lambda runs when control first reaches this static; later calls find `installed` set and
    // pass straight through. The language makes a second thread wait until the first has finished,
    // so the rows are not put in twice.
    static const bool installed = [] {
        const struct
        {
            const char* name;
            preview::Composer composer;
        } rows[] = {
            {"ComposeList", ComposeList},       {"ComposeListFltRt", ComposeListFltRt},
            {"ComposeTrial", ComposeTrial},     {"ComposeTran", ComposeTran},
            {"ComposePost", ComposePost},       {"ComposeIntYTD", ComposeIntYTD},
            {"ComposeBInfo", ComposeBInfo},     {"ComposeReptBP", ComposeReptBP},
            {"ComposeBOutCust", ComposeBOutCust}, {"ComposeBOutAll", ComposeBOutAll},
            {"ComposePastDue", ComposePastDue},
        };
        for (const auto& row : rows)
            preview::ReplaceComposer(row.name, row.composer);
        return true;
    }();
    (void)installed;
}

} // namespace reports
