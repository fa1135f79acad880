#pragma once

#include "word/document.h"
#include "word/package_p.h"
#include "word/story_p.h"
#include "word/styles_p.h"

#include <QHash>
#include <QSet>
#include <map>
#include <memory>
#include <vector>

namespace word::detail {

struct RangeData
{
    DocumentPrivate *doc = nullptr;
    Story *story = nullptr;
    Point start;
    Point end;
};

struct BookmarkEntry
{
    QString name; // as written
    qint64 id = 0;
    Story *story = nullptr;
    xml_node start;
    xml_node end;
};

// A check box as found in the XML: the content control (w:sdt) or the form field's data
// (w:ffData).
struct CheckBoxNode
{
    CheckBox::Kind kind;
    xml_node node;
    Story *story;
};

class DocumentPrivate
{
public:
    DocumentPrivate(Document *q, Application *app);
    ~DocumentPrivate();

    // Reads the package; `asNewDocument` turns a template into a new .docx document.
    void load(const QByteArray &zip, bool asNewDocument);

    Story *storyOf(const xml_node &n) const;
    // The story type of a story (a header part's type is read from the sections using it).
    StoryType storyType(const Story *s) const;
    // Makes [start, end) of a story the selection, showing that story in the window.
    void selectIn(Story *story, const Point &start, const Point &end);
    QList<Story *> allStories() const;
    Story *partStory(const QString &part) const;
    Story *ensurePartStory(const QString &part, StoryKind kind);

    std::shared_ptr<RangeData> newRange(Story *story, const Point &start, const Point &end);
    Range range(Story *story, const Point &start, const Point &end);
    void setSelection(Story *story, const Point &start, const Point &end, bool activeAtStart = false);

    // Live points follow edits.
    template<class F>
    void forEachPoint(F &&f)
    {
        for (auto it = ranges.begin(); it != ranges.end();) {
            if (auto r = it->lock()) {
                f(r->start);
                f(r->end);
                ++it;
            } else {
                it = ranges.erase(it);
            }
        }
    }
    void textInserted(const xml_node &p, int at, int count);
    void textDeleted(const xml_node &p, int from, int to);
    void paragraphSplit(const xml_node &p, const xml_node &left, int at);
    void paragraphMerged(const xml_node &from, const xml_node &into, int shift);
    // Points inside `n` (about to be removed) are parked and returned; place them with unpark.
    std::vector<std::shared_ptr<RangeData>> parkPointsIn(const xml_node &n, std::vector<Point *> &parked);
    void changed(Story *story);

    // Bookmarks.
    void indexBookmarks();
    BookmarkEntry *bookmark(const QString &name);
    void removeBookmark(const QString &name);
    void forgetBookmarkNodes(const xml_node &subtree);
    qint64 newBookmarkId();

    QList<CheckBoxNode> checkBoxNodes() const;

    const Styles &stylesResolved();

    // Sections of the main story: the w:sectPr of each, in order.
    QList<xml_node> sectionProperties() const;
    int sectionOf(const Point &pt) const; // 1-based, main story
    int pageOf(const Point &pt);          // 1-based estimate
    int estimatedPageCount() const;

    QString headerFooterPart(int section, bool header, HeaderFooterKind kind, bool create);
    bool titlePage(int section) const;
    bool evenAndOdd() const;

    Document *q;
    Application *app;
    quint64 uid;
    Package pkg;
    QString mainPart;
    QString path;
    QString name;
    bool readOnly = false;
    bool saved = true;
    int layoutPages = 0;
    WindowSettings window;

    // What the window shows: the story and, for a header or footer, which one.
    SeekView seek = SeekView::MainDocument;
    int seekSection = 1;
    int seekPage = 1;
    std::shared_ptr<RangeData> mainMemo; // the selection in the main story while away from it

    std::unique_ptr<Story> main;
    std::map<QString, std::unique_ptr<Story>> stories; // other stories, by part name
    Story *footnotes = nullptr;
    Story *endnotes = nullptr;

    QHash<QString, BookmarkEntry> bookmarks; // by lower-case name
    // Ids are read wide: a document may carry any number there.
    qint64 nextBookmarkId = 0;
    qint64 lowestFreeBookmarkId = 0;
    QSet<qint64> usedBookmarkIds;

    std::vector<std::weak_ptr<RangeData>> ranges;
    std::shared_ptr<RangeData> sel;
    bool selActiveAtStart = false;
    Font pending; // format for the next text typed at the insertion point

    std::unique_ptr<Selection> selection;
    pugi::xml_document scratch; // detached nodes (copied formats)
    Styles styles;
};

inline DocumentPrivate *dptr(const Document *doc)
{
    return doc->d_func();
}

} // namespace word::detail
