// The rows of a list too long to hold (FlexGridSource) as a FlexGrid holds
// them: the pages held, their reads, what a failed read leaves, and the
// search that typing in the list starts. Used by the grid's own files alone.
#pragma once

#include "flexgrid.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <memory>
#include <unordered_map>
#include <vector>

class QAbstractItemModel;

namespace kordavin {

// What a row or a cell of a grid was given of its own; the flags say which
// parts hold.
struct FlexGridLook {
    enum : quint8 { Back = 1, Fore = 2, BoldSet = 4, Bold = 8, Align = 16 };
    QColor back;
    QColor fore;
    Qt::Alignment align;
    quint8 flags = 0;
};

// The pages of the grid's source, owned by the grid's model and kept while
// they read, as the message that tells a failure may let the list go. The
// view is given the rows of the pages
// held, and nothing else: a paint never reads the file. The pages of the rows
// in view that are not held are read in a call of their own (fetch), queued
// when the list scrolls, is resized or gets its source, before the view next
// paints, and when the view met a row it was not given; the view then hears
// of the rows read. A page whose read failed is not held (the user was told
// once, when the read ended) and is not asked for again until the list is
// scrolled, resized or clicked: a repaint alone (a message closed over the
// list) does not try again.
class FlexGridPages : public QObject, public std::enable_shared_from_this<FlexGridPages> {
public:
    // The rows of a source are read kPageRows at a time; the kKeptPages
    // pages last looked at stay.
    static constexpr int kPageRows = 128;
    static constexpr size_t kKeptPages = 48;
    struct Page {
        FlexGridRows rows;
        std::vector<FlexGridLook> looks;
        quint64 used = 0;
    };
    // The source and what is held of it. A copy shares the source and the
    // pages: what a refill keeps to show again when its read fails.
    struct State {
        std::shared_ptr<FlexGridSource> source;
        int rows = 0;
        std::unordered_map<int, std::shared_ptr<Page>> pages;
        QSet<int> failed;  // pages whose last read failed
    };

    FlexGridPages(FlexGrid* grid, QAbstractItemModel* model);

    // Whether the grid shows a source, and its rows.
    bool paged() const { return s_.source != nullptr; }
    int rows() const { return s_.rows; }
    // Shows `source` (none: the grid holds rows of its own); nothing of the
    // last one stays.
    void setSource(std::unique_ptr<FlexGridSource> source);
    const State& state() const { return s_; }
    void setState(const State& state);

    // The page that holds row r when it is held (it counts as looked at);
    // else null, and the pages in view are read after the paint unless the
    // last read of this one failed.
    const Page* held(int r) const;
    // The page that holds row r, read now when it is not held: for those who
    // ask the grid for a row (a window about to work with it), in what they
    // do. Not while the grid paints, nor while a statement waits for the
    // file: then as held(). Null when it could not be read.
    const Page* page(int r) const;
    // The text of a cell as the view is given it (empty when its page is not
    // held), and as those who ask the grid for it get it (read at once).
    QString heldText(int r, int c) const;
    QString text(int r, int c) const;
    // The look of row r: from its page read at once (`read`) or held.
    const FlexGridLook& look(int r, bool read) const;
    int heldRows() const;

    // Other rows come into view, or the user acts on the list: the pages in
    // view are read, also those whose last read failed.
    void rangeChanged();

    // Type-to-find: the first row from `from` on, then from the first row
    // up to `from` (counted from 0), whose text in column `col` begins with
    // `typed` (FlexGrid::beginsAsTyped). The rows held from `from` on answer
    // first, without a read; past them one reading finds it: the source's
    // own search where it has one for the column, else the pages from `from`
    // on, those not held read one after the other until one holds a match;
    // the found row's page is held afterwards. -1 when no row matches, also
    // when a read failed (`failed`; the user was told once) or the list got
    // another source or went meanwhile.
    int find(int col, const QString& typed, int from, bool& failed);

private:
    // Reads the pages `numbers` as one reading (a failure is told once, when
    // it ends). The pages read are held, the page looked at longest ago
    // going when too many are, and the view hears of their rows. After a
    // failed read the pages left are not tried: none of them is held.
    // False when the list got another source or went meanwhile (the
    // message that told a failure let the program go on).
    bool readPages(const std::vector<int>& numbers);
    // Page `number` as the source gives it; null when a read failed.
    std::shared_ptr<Page> readPage(int number) const;
    // Holds a page read, the one looked at longest ago going when too many
    // are held.
    void hold(int number, std::shared_ptr<Page> page);
    // The view hears of the rows of page `number`, when it is held.
    void tellRead(int number);
    // Whether the grid is still there and shows `source`, after something
    // that may have let the program go on (the pages themselves are kept
    // while they read).
    bool stillShowing(const FlexGridSource* source) const;
    // The first row of `page` from `first` to `last` whose text in `col`
    // begins as typed; -1 none.
    static int matchIn(const Page& page, int number, int first, int last, int col, const QString& typed);
    // Reads the pages of the rows in view that are not held and did not fail.
    void fetch();
    void postFetch();

    FlexGrid* grid_;
    QPointer<QAbstractItemModel> model_;
    State s_;
    mutable quint64 clock_ = 0;
    bool fetchPosted_ = false;
};

}  // namespace kordavin
