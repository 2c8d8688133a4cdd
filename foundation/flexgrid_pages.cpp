// The pages of a list read from a FlexGridSource: which are held, how they
// are read (never while the grid paints, nor while a statement waits for the
// file), what a failed read leaves, and the search among all of a source's
// rows that typing in a paged list starts (FlexGridPages::find).
#include "flexgrid_pages.h"

#include "db.h"
#include "flexgrid_model.h"

#include <QAbstractItemModel>

#include <algorithm>

namespace kordavin {

// Serves the rows of a source from a map of 128-row pages, reading a page only when somebody needs
// it. The view's lookups return what is held and queue one fetch for a miss, while direct lookups
// read at once unless the grid is painting or a statement is waiting. A page read is put in the
// map, which drops the least recently used page when full, and the model then announces its rows.
// A reading can let the program replace the source, so the code that follows one checks that the
// same source is still shown before it relies on the state.
FlexGridPages::FlexGridPages(FlexGrid* grid, QAbstractItemModel* model) : grid_(grid), model_(model) {}

void FlexGridPages::setSource(std::unique_ptr<FlexGridSource> source)
{
    // Starting from an empty State drops the pages and failed marks of the last source together.
    // The row count is taken before the pointer is moved from, and a negative count becomes 0.
    State fresh;
    fresh.rows = source ? qMax(0, source->rowCount()) : 0;
    fresh.source = std::move(source);
    setState(fresh);
}

void FlexGridPages::setState(const State& state)
{
    // clock_ is not part of State and only grows, so pages that come back with a kept state still
    // count as older than those looked at from now on.
    s_ = state;
    postFetch();
}

const FlexGridPages::Page* FlexGridPages::held(int r) const
{
    const int number = r / kPageRows;
    const auto it = s_.pages.find(number);
    if (it != s_.pages.end()) {
        // The stamp is what hold() compares when it picks a page to drop, so even a lookup through
        // a const method changes the order.
        it->second->used = ++clock_;
        return it->second.get();
    }
    // Without this test a page that cannot be read would queue a new fetch at each repaint.
    if (!s_.failed.contains(number))
        const_cast<FlexGridPages*>(this)->postFetch();
    return nullptr;
}

const FlexGridPages::Page* FlexGridPages::page(int r) const
{
    const int number = r / kPageRows;
    const auto it = s_.pages.find(number);
    if (it != s_.pages.end() || grid_->viewport()->paintingActive() || kdb::Db::waiting())
        return held(r);
    // Unlike held(), this does not look at the failed marks: a caller who asks directly gets a new
    // try.
    if (!const_cast<FlexGridPages*>(this)->readPages({number}))
        return nullptr;
    // Looked up afresh, since readPages() also returns true when a read failed and the page is
    // then not in the map.
    const auto read = s_.pages.find(number);
    return read == s_.pages.end() ? nullptr : read->second.get();
}

QString FlexGridPages::heldText(int r, int c) const
{
    const Page* p = held(r);
    return p ? p->rows.cell(r % kPageRows, c) : QString();
}

QString FlexGridPages::text(int r, int c) const
{
    const Page* p = page(r);
    return p ? p->rows.cell(r % kPageRows, c) : QString();
}

const FlexGridLook& FlexGridPages::look(int r, bool read) const
{
    // Shared by all rows without a page, so that a reference can be returned; its flags are 0,
    // meaning nothing is set.
    static const FlexGridLook none;
    const Page* p = read ? page(r) : held(r);
    return p ? p->looks[size_t(r % kPageRows)] : none;
}

int FlexGridPages::heldRows() const
{
    int held = 0;
    for (const auto& [number, p] : s_.pages)
        held += p->rows.rows();
    return held;
}

void FlexGridPages::hold(int number, std::shared_ptr<Page> page)
{
    // Room is made before the new page goes in, so the map stays within kKeptPages. Dropping an
    // entry releases only this map's share: a State copied earlier still has the page.
    if (s_.pages.size() >= kKeptPages)
        s_.pages.erase(std::min_element(s_.pages.begin(), s_.pages.end(), [](const auto& a, const auto& b) {
            return a.second->used < b.second->used;
        }));
    page->used = ++clock_;
    s_.failed.remove(number);
    s_.pages.insert_or_assign(number, std::move(page));
}

bool FlexGridPages::stillShowing(const FlexGridSource* source) const { return model_ && s_.source.get() == source; }

bool FlexGridPages::readPages(const std::vector<int>& numbers)
{
    // Keeps this object alive until the method returns, even if the model lets go of it during the
    // reading.
    const std::shared_ptr<FlexGridPages> kept = shared_from_this();
    const FlexGridSource* source = s_.source.get();
    std::vector<int> read;
    kdb::Db::reading([&] {
        for (const int number : numbers) {
            std::shared_ptr<Page> p = readPage(number);
            if (!p) {
                // read.size() is the index of the page that failed. With pages 3, 4, 5 and a
                // failure at 4, it is 1, so 4 and 5 are marked and 3 stays held.
                for (auto it = numbers.begin() + qsizetype(read.size()); it != numbers.end(); ++it)
                    s_.failed.insert(*it);
                break;
            }
            hold(number, std::move(p));
            read.push_back(number);
        }
    });
    // The failure was told when the reading ended: meanwhile the list may
    // have got another source, or gone.
    if (!stillShowing(source))
        return false;
    for (const int number : read)
        tellRead(number);
    return true;
}

void FlexGridPages::tellRead(int number)
{
    // A page read early in a batch may have been dropped again by a later one. The last row is cut
    // to the list: with 300 rows, page 2 covers 256 to 299, not 383.
    if (s_.pages.find(number) != s_.pages.end())
        emit model_->dataChanged(model_->index(number * kPageRows, 0),
                                 model_->index(qMin(s_.rows, (number + 1) * kPageRows) - 1,
                                               qMax(0, model_->columnCount() - 1)));
}

std::shared_ptr<FlexGridPages::Page> FlexGridPages::readPage(int number) const
{
    auto p = std::make_shared<Page>();
    const int first = number * kPageRows;
    // The last page may be short: with 300 rows, page 2 starts at 256 and asks for 44.
    const int count = qMin(kPageRows, s_.rows - first);
    std::vector<FlexGridRowLook> looks;
    bool whole = false;
    // The source is kept while it reads, whatever the reading lets happen.
    const std::shared_ptr<FlexGridSource> source = s_.source;
    if (!kdb::Db::reading([&] { whole = source->read(first, count, p->rows, looks); }) || !whole)
        return nullptr;
    // Sized to the rows asked for, so look() can index it even when the source gave fewer looks;
    // the rows beyond those keep flags 0.
    p->looks.resize(size_t(count));
    for (size_t i = 0; i < size_t(count) && i < looks.size(); ++i) {
        FlexGridLook& l = p->looks[i];
        // BoldSet marks that the source decided about bold, so a row that is explicitly not bold
        // differs from one with no look given.
        l.flags = quint8(FlexGridLook::BoldSet | (looks[i].bold ? FlexGridLook::Bold : 0));
        if (looks[i].back.isValid()) {
            l.back = looks[i].back;
            l.flags |= FlexGridLook::Back;
        }
    }
    return p;
}

int FlexGridPages::matchIn(const Page& page, int number, int first, int last, int col, const QString& typed)
{
    const int base = number * kPageRows;
    // Rows are numbered in the whole list, and the page's base is subtracted to reach the cell.
    // The range may reach past the page on either side; only the overlap is searched.
    for (int r = qMax(first, base); r <= last && r - base < page.rows.rows(); ++r)
        if (FlexGrid::beginsAsTyped(page.rows.cell(r - base, col), typed))
            return r;
    return -1;
}

int FlexGridPages::find(int col, const QString& typed, int from, bool& failed)
{
    failed = false;
    if (s_.rows <= 0 || typed.isEmpty() || !paged())
        return -1;
    from = qBound(0, from, s_.rows - 1);
    // The rows held from `from` on, in order (going round once), answer
    // without a read as far as they reach: typing on mostly stays there.
    for (int step = 0; step < s_.rows; ++step) {
        const int r = (from + step) % s_.rows;
        const auto it = s_.pages.find(r / kPageRows);
        // A gap ends this pass, as an earlier match could lie in the missing page. With 300 rows,
        // from 130 and only pages 1 and 2 held, rows 130 to 299 are tried and row 0 stops it.
        if (it == s_.pages.end())
            break;
        const Page& p = *it->second;
        if (r % kPageRows < p.rows.rows() && FlexGrid::beginsAsTyped(p.rows.cell(r % kPageRows, col), typed))
            return r;
        if (step == s_.rows - 1)
            return -1;  // every row held, none begins so
    }
    const std::shared_ptr<FlexGridPages> kept = shared_from_this();
    const std::shared_ptr<FlexGridSource> source = s_.source;
    int found = -1, heldNow = -1;
    const bool read = kdb::Db::reading([&] {
        int row = -1;
        bool searched = false;
        if (!kdb::Db::reading([&] { searched = source->find(col, typed, from, row); }))
            return;
        // The source's answer is final once it has searched: a row outside the list means no
        // match, and the pages are not scanned.
        if (searched) {
            if (row < 0 || row >= s_.rows)
                return;
            // The found row comes into view: its page is read with it.
            const int number = row / kPageRows;
            if (s_.pages.find(number) == s_.pages.end()) {
                std::shared_ptr<Page> p = readPage(number);
                if (!p)
                    return;
                hold(number, std::move(p));
                heldNow = number;
            }
            found = row;
            return;
        }
        // Page by page from the row typed in, going round once: from `from`
        // to the end, then from the first row to the one before `from`.
        const int pages = (s_.rows + kPageRows - 1) / kPageRows;
        const int start = from / kPageRows;
        // The start page comes up twice, hence <= pages. With 300 rows and from 130 the order is
        // page 1 (130 to 255), page 2 (256 to 299), page 0 (0 to 127), then page 1 again (128 to
        // 129).
        for (int step = 0; step <= pages && found < 0; ++step) {
            const int number = (start + step) % pages;
            const bool wrapped = step > 0 && number <= start;
            const int first = wrapped ? 0 : from;
            const int last = wrapped ? from - 1 : s_.rows - 1;
            // Happens when from is 0: the first round already covered the whole list.
            if (last < first)
                break;
            const auto it = s_.pages.find(number);
            if (it != s_.pages.end()) {
                found = matchIn(*it->second, number, first, last, col, typed);
                continue;
            }
            std::shared_ptr<Page> p = readPage(number);
            if (!p)
                return;
            found = matchIn(*p, number, first, last, col, typed);
            // Only the page with the match is held, so a long scan does not push out the pages in
            // view.
            if (found >= 0) {
                hold(number, std::move(p));
                heldNow = number;
            }
        }
    });
    // Tested before the result is used, because a row number found in one source means nothing in
    // another; failed stays false in this case.
    if (!stillShowing(source.get()))
        return -1;
    if (!read) {
        failed = true;
        return -1;
    }
    if (heldNow >= 0)
        tellRead(heldNow);
    return found;
}

void FlexGridPages::fetch()
{
    // Cleared first, so that a request made from here on, also the one just below, can queue
    // another call.
    fetchPosted_ = false;
    if (!paged())
        return;
    // Inside a wait no statement runs: the read waits until it is over.
    if (kdb::Db::waiting()) {
        postFetch();
        return;
    }
    const int height = grid_->viewport()->height();
    if (height <= 0 || s_.rows <= 0)
        return;
    // rowAt() gives -1 where there is no row. At the bottom that means the list ends above the
    // edge, so the last row is taken.
    const int first = qMax(0, grid_->rowAt(0));
    int last = grid_->rowAt(height - 1);
    if (last < 0)
        last = s_.rows - 1;
    std::vector<int> numbers;
    for (int number = first / kPageRows; number <= last / kPageRows; ++number)
        if (s_.pages.find(number) == s_.pages.end() && !s_.failed.contains(number))
            numbers.push_back(number);
    if (!numbers.empty())
        readPages(numbers);
}

void FlexGridPages::postFetch()
{
    if (fetchPosted_ || !paged())
        return;
    // However many rows miss during one paint, a single fetch is queued. It runs from the event
    // loop, after the paint, and Qt drops it if this object is gone by then.
    fetchPosted_ = true;
    QMetaObject::invokeMethod(this, &FlexGridPages::fetch, Qt::QueuedConnection);
}

void FlexGridPages::rangeChanged()
{
    // Forgetting the failures is what lets fetch() try those pages again.
    s_.failed.clear();
    postFetch();
}

}  // namespace kordavin
