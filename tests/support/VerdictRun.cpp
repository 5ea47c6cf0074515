/*
 * Runs one detection through the worker's public start with a TRunOperations whose callbacks write
 * into a shared Owner, standing in for the window. Synchronize runs each window call under Owner's
 * lock, and FinishRun fulfils a promise that RunDetection waits on. Once the report arrives, the
 * result tables are copied out under the same lock. The Owner is held by shared_ptr so that
 * callbacks arriving after the return still find it alive.
 */
#include "VerdictRun.h"

#include "GbkText.h"
#include "ResultTables.h"
#include "StringGrid.h"
#include "ThreadUnit.h"

#include <atomic>
#include <future>
#include <memory>
#include <mutex>

namespace korvane::test {

namespace {

// The window's side of a run: its lists and tables, touched only under the
// lock, as only the window's thread would touch them.
struct Owner {
    std::mutex Lock;
    TResultLists Lists;
    TStringGrid sgData1;
    TStringGrid sgData2;
    TStringGrid sgData3;
    std::optional<TAnalysisSummary> Summary;
    // std::promise accepts one value, so FinishRun must be called once per run.
    std::promise<TRunReport> Finished;
};

TableRows Rows(const TStringGrid& grid) {
    TableRows rows;
    // Skips the header row 0 and the empty last row. RowCount 7 yields data rows 1 to 5.
    for (std::int32_t row = 1; row + 1 < grid.RowCount(); ++row) {
        std::vector<std::string>& cells = rows.emplace_back();
        for (std::int32_t column = 0; column < grid.ColumnCount(); ++column)
            cells.push_back(grid.Cell(column, row));
    }
    // The notice row of a table with nothing to list stands in the row that
    // is otherwise the empty last one.
    if (grid.RowCount() == kEmptyTableRowCount) {
        std::vector<std::string> cells;
        bool any = false;
        for (std::int32_t column = 0; column < grid.ColumnCount(); ++column) {
            cells.push_back(grid.Cell(column, 1));
            any = any || !cells.back().empty();
        }
        if (any)
            rows.push_back(std::move(cells));
    }
    return rows;
}

} // namespace

RunOutcome RunDetection(const std::string& host, TFetchLimits limits,
                        std::chrono::milliseconds wait) {
    // Shared with every callback, so the run's threads may use it after this function returns.
    auto owner = std::make_shared<Owner>();
    SetUpResultTables(owner->sgData1, owner->sgData2, owner->sgData3);
    auto stop = std::make_shared<std::atomic<bool>>(false);

    TRunOperations ops;
    ops.FetchPage = [limits](const std::string& url, std::string& body) {
        FetchPageWithin(url, body, limits);
    };
    ops.Nick = Gbk("真相小店");
    ops.Synchronize = [owner](const std::function<void()>& call) {
        std::lock_guard lock(owner->Lock);
        call();
    };
    ops.AddItemRow = [owner](const TItemInfo& item) { AddItemRow(owner->sgData1, item); };
    ops.Lists = &owner->Lists;
    ops.StopRequested = stop;
    ops.SearchHost = host;
    // The summary is set only if the run reaches the comparison; otherwise Summary stays empty.
    ops.AnalyseRanks = [owner](const TRunReport& report) {
        owner->Summary =
            AnalyseRanks(owner->Lists, owner->sgData2, owner->sgData3, report.Coverage());
    };
    ops.FinishRun = [owner](const TRunReport& report) { owner->Finished.set_value(report); };

    std::future<TRunReport> finished = owner->Finished.get_future();
    TRunThread::StartRun(std::move(ops));
    RunOutcome outcome;
    // On timeout the stop flag is set and the run gets 30 more seconds to wind down. Either way
    // the outcome keeps Finished false with empty tables.
    if (finished.wait_for(wait) != std::future_status::ready) {
        // Ended so that its threads let go of the marketplace.
        stop->store(true);
        if (finished.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
            return outcome;
        finished.get();
        return outcome;
    }
    outcome.Finished = true;
    outcome.Report = finished.get();
    outcome.ShownComplete = outcome.Report.Complete();
    // Copies under the lock, so a late Synchronize call cannot write to the tables mid-copy.
    std::lock_guard lock(owner->Lock);
    outcome.Summary = owner->Summary;
    for (const TItemInfo& item : owner->Lists.DefaultList)
        outcome.DefaultIds.push_back(item.ID);
    outcome.AllItems = Rows(owner->sgData1);
    outcome.Demoted = Rows(owner->sgData2);
    outcome.Ranking = Rows(owner->sgData3);
    return outcome;
}

} // namespace korvane::test
