#include "word/document_p.h"

#include "word/application.h"
#include "word/edit_p.h"
#include "word/libreoffice.h"
#include "word/worderror.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <atomic>
#include <limits>

namespace word {

namespace detail {

static std::atomic<quint64> documentCounter{0};

DocumentPrivate::DocumentPrivate(Document *q_, Application *app_)
    : q(q_)
    , app(app_)
    , uid(++documentCounter)
{
}

// Ranges still held by the program outlive the document: they become null.
DocumentPrivate::~DocumentPrivate()
{
    for (const auto &w : ranges)
        if (auto r = w.lock()) {
            r->story = nullptr;
            r->doc = nullptr;
            r->start = r->end = Point{};
        }
}

static const char *vbaTypes[] = {
    "http://schemas.microsoft.com/office/2006/relationships/vbaProject",
    "http://schemas.microsoft.com/office/2006/relationships/wordVbaData",
    "http://schemas.microsoft.com/office/2006/relationships/keyMapCustomizations",
    "http://schemas.microsoft.com/office/2006/relationships/attachedToolbars",
};

// Removes everything that holds or triggers macros: the project, its data, key bindings and
// toolbars that call into it.
static void dropMacros(Package &pkg, const QString &mainPart)
{
    for (const char *type : vbaTypes) {
        for (const Relationship &r : pkg.relationships(mainPart)) {
            if (r.type != QLatin1String(type) || r.external)
                continue;
            const QString part = pkg.resolve(mainPart, r.target);
            pkg.remove(part);
            pkg.remove(Package::relsPartOf(part));
            pkg.removeOverride(part);
        }
        pkg.removeRelationships(mainPart, QString::fromLatin1(type));
    }
    for (const QString &part : pkg.partNames()) {
        const QString type = pkg.contentType(part);
        if (type.contains(QLatin1String("vbaProject")) || type.contains(QLatin1String("vbaData"))) {
            pkg.remove(part);
            pkg.removeOverride(part);
        }
    }
}

void DocumentPrivate::load(const QByteArray &zip, bool asNewDocument)
{
    QString error;
    if (!pkg.load(zip, &error))
        throw WordError(ErrCannotOpen,
                        QStringLiteral("Ce document ne peut pas être ouvert : %1.").arg(error));
    mainPart = pkg.relatedPart(QString(), QString::fromLatin1(reltype::officeDocument));
    if (mainPart.isEmpty())
        mainPart = QStringLiteral("word/document.xml");
    pugi::xml_document *xml = pkg.xml(mainPart);
    const xml_node body = xml ? xml->child("w:document").child("w:body") : xml_node();
    if (!body)
        throw WordError(ErrCannotOpen, QStringLiteral("Ce n'est pas un document de traitement de texte."));
    if (asNewDocument) {
        pkg.setOverride(mainPart, QString::fromLatin1(ctype::docxMain));
        dropMacros(pkg, mainPart);
    }
    main = std::make_unique<Story>(this, StoryKind::Main, mainPart, QList<xml_node>{body});
    main->normalize();

    for (const Relationship &r : pkg.relationships(mainPart)) {
        if (r.external)
            continue;
        const QString part = pkg.resolve(mainPart, r.target);
        if (r.type == QLatin1String(reltype::header) || r.type == QLatin1String(reltype::footer)) {
            ensurePartStory(part, r.type == QLatin1String(reltype::header) ? StoryKind::PrimaryHeader
                                                                           : StoryKind::PrimaryFooter);
        } else if (r.type == QLatin1String(reltype::footnotes) ||
                   r.type == QLatin1String(reltype::endnotes)) {
            const bool foot = r.type == QLatin1String(reltype::footnotes);
            pugi::xml_document *notes = pkg.xml(part);
            if (!notes)
                continue;
            const xml_node root = notes->child(foot ? "w:footnotes" : "w:endnotes");
            QList<xml_node> roots;
            for (xml_node n = firstElement(root); n; n = nextElement(n)) {
                const QString type = attr(n, "w:type");
                if (type.isEmpty() || type == QLatin1String("normal"))
                    roots << n;
            }
            auto story =
                std::make_unique<Story>(this, foot ? StoryKind::Footnotes : StoryKind::Endnotes, part, roots);
            story->normalize();
            (foot ? footnotes : endnotes) = story.get();
            stories[part.toLower()] = std::move(story);
        }
    }
    indexBookmarks();
    sel = newRange(main.get(), main->start(), main->start());
    selection.reset(new Selection(q));
    saved = true;
}

Story *DocumentPrivate::partStory(const QString &part) const
{
    auto it = stories.find(part.toLower());
    return it == stories.end() ? nullptr : it->second.get();
}

Story *DocumentPrivate::ensurePartStory(const QString &part, StoryKind kind)
{
    if (Story *s = partStory(part))
        return s;
    pugi::xml_document *xml = pkg.xml(part);
    if (!xml)
        return nullptr;
    const xml_node root = firstElement(*xml);
    auto story = std::make_unique<Story>(this, kind, part, QList<xml_node>{root});
    story->normalize();
    Story *raw = story.get();
    stories[part.toLower()] = std::move(story);
    return raw;
}

QList<Story *> DocumentPrivate::allStories() const
{
    QList<Story *> list{main.get()};
    for (const auto &[k, s] : stories)
        list << s.get();
    return list;
}

Story *DocumentPrivate::storyOf(const xml_node &n) const
{
    for (Story *s : allStories())
        if (s->contains(n))
            return s;
    return nullptr;
}

std::shared_ptr<RangeData> DocumentPrivate::newRange(Story *story, const Point &start, const Point &end)
{
    if (ranges.size() > 64 && ranges.size() % 64 == 0)
        ranges.erase(std::remove_if(ranges.begin(), ranges.end(), [](const auto &w) { return w.expired(); }),
                     ranges.end());
    auto r = std::make_shared<RangeData>();
    r->doc = this;
    r->story = story;
    r->start = start;
    r->end = end;
    if (story && story->compare(r->start, r->end) > 0)
        std::swap(r->start, r->end);
    ranges.push_back(r);
    return r;
}

Range DocumentPrivate::range(Story *story, const Point &start, const Point &end)
{
    return Range(newRange(story, start, end));
}

void DocumentPrivate::setSelection(Story *story, const Point &start, const Point &end, bool activeAtStart)
{
    sel->story = story;
    sel->start = start;
    sel->end = end;
    if (story->compare(sel->start, sel->end) > 0) {
        std::swap(sel->start, sel->end);
        activeAtStart = !activeAtStart;
    }
    selActiveAtStart = activeAtStart;
    pending = {};
}

void DocumentPrivate::textInserted(const xml_node &p, int at, int count)
{
    if (count == 0)
        return;
    for (auto it = ranges.begin(); it != ranges.end();) {
        auto r = it->lock();
        if (!r) {
            it = ranges.erase(it);
            continue;
        }
        const bool collapsed = r->start == r->end;
        if (r->start.para == p && (r->start.offset > at || (r->start.offset == at && !collapsed)))
            r->start.offset += count;
        if (r->end.para == p && r->end.offset > at)
            r->end.offset += count;
        ++it;
    }
}

void DocumentPrivate::textDeleted(const xml_node &p, int from, int to)
{
    forEachPoint([&](Point &pt) {
        if (pt.para != p)
            return;
        if (pt.offset > to)
            pt.offset -= to - from;
        else if (pt.offset > from)
            pt.offset = from;
    });
}

void DocumentPrivate::paragraphSplit(const xml_node &p, const xml_node &left, int at)
{
    for (auto it = ranges.begin(); it != ranges.end();) {
        auto r = it->lock();
        if (!r) {
            it = ranges.erase(it);
            continue;
        }
        const bool collapsed = r->start == r->end;
        auto move = [&](Point &pt, bool isEnd) {
            if (pt.para != p)
                return;
            if (pt.offset < at || (isEnd && !collapsed && pt.offset == at))
                pt.para = left;
            else
                pt.offset -= at;
        };
        move(r->start, false);
        move(r->end, true);
        ++it;
    }
}

void DocumentPrivate::paragraphMerged(const xml_node &from, const xml_node &into, int shift)
{
    forEachPoint([&](Point &pt) {
        if (pt.para == into)
            pt.offset += shift;
        else if (pt.para == from)
            pt.para = into;
    });
}

std::vector<std::shared_ptr<RangeData>> DocumentPrivate::parkPointsIn(const xml_node &n,
                                                                      std::vector<Point *> &parked)
{
    std::vector<std::shared_ptr<RangeData>> keep;
    for (auto it = ranges.begin(); it != ranges.end();) {
        auto r = it->lock();
        if (!r) {
            it = ranges.erase(it);
            continue;
        }
        bool held = false;
        for (Point *pt : {&r->start, &r->end}) {
            for (xml_node a = pt->para; a; a = a.parent())
                if (a == n) {
                    parked.push_back(pt);
                    held = true;
                    break;
                }
        }
        if (held)
            keep.push_back(r);
        ++it;
    }
    return keep;
}

void DocumentPrivate::changed(Story *story)
{
    Q_UNUSED(story);
    saved = false;
}

// ---- bookmarks ----

static void scanMarks(const xml_node &n, QList<xml_node> &starts, QHash<qint64, xml_node> &ends)
{
    for (xml_node c = firstElement(n); c; c = nextElement(c)) {
        if (is(c, "w:bookmarkStart"))
            starts << c;
        else if (is(c, "w:bookmarkEnd"))
            ends.insert(c.attribute("w:id").as_llong(-1), c);
        else
            scanMarks(c, starts, ends);
    }
}

void DocumentPrivate::indexBookmarks()
{
    bookmarks.clear();
    usedBookmarkIds.clear();
    qint64 maxId = -1;
    for (Story *s : allStories()) {
        QList<xml_node> starts;
        QHash<qint64, xml_node> ends;
        for (const xml_node &root : s->roots())
            scanMarks(root, starts, ends);
        for (const xml_node &st : std::as_const(starts)) {
            const qint64 id = st.attribute("w:id").as_llong(-1);
            maxId = std::max(maxId, id);
            usedBookmarkIds.insert(id);
            const QString name = attr(st, "w:name");
            const QString key = name.toLower();
            if (name.isEmpty() || bookmarks.contains(key))
                continue;
            BookmarkEntry e;
            e.name = name;
            e.id = id;
            e.story = s;
            e.start = st;
            e.end = ends.value(id);
            if (!e.end) {
                // A start without its end: close it on the spot.
                e.end = st.parent().insert_child_after("w:bookmarkEnd", st);
                e.end.append_attribute("w:id").set_value(id);
            }
            bookmarks.insert(key, e);
        }
        for (auto it = ends.cbegin(); it != ends.cend(); ++it) {
            maxId = std::max(maxId, it.key());
            usedBookmarkIds.insert(it.key());
        }
    }
    nextBookmarkId = maxId < std::numeric_limits<qint32>::max() ? maxId + 1 : -1;
    lowestFreeBookmarkId = 0;
}

qint64 DocumentPrivate::newBookmarkId()
{
    // New ids stay within 32 bits, as word processors read them; after a document whose ids
    // already reach that far, the lowest id it does not use.
    qint64 id;
    if (nextBookmarkId >= 0 && nextBookmarkId <= std::numeric_limits<qint32>::max()) {
        id = nextBookmarkId++;
    } else {
        while (usedBookmarkIds.contains(lowestFreeBookmarkId))
            ++lowestFreeBookmarkId;
        id = lowestFreeBookmarkId++;
    }
    usedBookmarkIds.insert(id);
    return id;
}

BookmarkEntry *DocumentPrivate::bookmark(const QString &name)
{
    auto it = bookmarks.find(name.toLower());
    return it == bookmarks.end() ? nullptr : &it.value();
}

void DocumentPrivate::removeBookmark(const QString &name)
{
    auto it = bookmarks.find(name.toLower());
    if (it == bookmarks.end())
        return;
    for (xml_node m : {it->start, it->end})
        if (m && m.parent())
            m.parent().remove_child(m);
    bookmarks.erase(it);
    saved = false;
}

void DocumentPrivate::forgetBookmarkNodes(const xml_node &subtree)
{
    QStringList gone;
    for (auto it = bookmarks.cbegin(); it != bookmarks.cend(); ++it)
        for (xml_node a = it->start; a; a = a.parent())
            if (a == subtree) {
                gone << it.key();
                break;
            }
    for (const QString &k : std::as_const(gone))
        bookmarks.remove(k);
}

// ---- check boxes ----

static void scanCheckBoxes(const xml_node &n, Story *s, QList<CheckBoxNode> &out)
{
    for (xml_node c = firstElement(n); c; c = nextElement(c)) {
        if (is(c, "w:sdt") && c.child("w:sdtPr").child("w14:checkbox")) {
            out << CheckBoxNode{CheckBox::Kind::ContentControl, c, s};
        } else if (is(c, "w:fldChar") && attr(c, "w:fldCharType") == QLatin1String("begin") &&
                   c.child("w:ffData").child("w:checkBox")) {
            out << CheckBoxNode{CheckBox::Kind::FormField, c.child("w:ffData"), s};
            continue;
        }
        scanCheckBoxes(c, s, out);
    }
}

QList<CheckBoxNode> DocumentPrivate::checkBoxNodes() const
{
    QList<CheckBoxNode> out;
    for (Story *s : allStories())
        for (const xml_node &r : s->roots())
            scanCheckBoxes(r, s, out);
    return out;
}

const Styles &DocumentPrivate::stylesResolved()
{
    if (!styles.isLoaded())
        styles.load(pkg, mainPart);
    return styles;
}

// ---- sections and pages ----

QList<xml_node> DocumentPrivate::sectionProperties() const
{
    QList<xml_node> list;
    xml_node body = main->roots().first();
    for (xml_node c = firstElement(body); c; c = nextElement(c)) {
        if (is(c, "w:p")) {
            if (xml_node sp = c.child("w:pPr").child("w:sectPr"))
                list << sp;
        } else if (is(c, "w:sectPr")) {
            list << c;
        }
    }
    if (list.isEmpty() || !is(list.last().parent(), "w:body"))
        list << body.append_child("w:sectPr");
    return list;
}

int DocumentPrivate::sectionOf(const Point &pt) const
{
    const xml_node body = main->roots().first();
    xml_node top = pt.para;
    while (top && top.parent() != body)
        top = top.parent();
    int section = 1;
    for (xml_node c = firstElement(body); c && c != top; c = nextElement(c))
        if (is(c, "w:p") && c.child("w:pPr").child("w:sectPr"))
            ++section;
    return section;
}

static bool sectionStartsPage(const xml_node &sectPr)
{
    const QString type = val(sectPr.child("w:type"));
    return type.isEmpty() || type == QLatin1String("nextPage") || type == QLatin1String("oddPage") ||
           type == QLatin1String("evenPage");
}

int DocumentPrivate::pageOf(const Point &pt)
{
    if (!main->contains(pt.para))
        return seekPage;
    if (layoutPages > 0 && main->compare(pt, main->endBeforeMark()) >= 0)
        return layoutPages;
    const QList<xml_node> sections = sectionProperties();
    int page = 1;
    int section = 0;
    for (xml_node p = main->firstParagraph(); p; p = main->nextParagraph(p)) {
        if (p != main->firstParagraph() && onOff(p.child("w:pPr").child("w:pageBreakBefore")))
            ++page;
        for (const Atom &pc : paragraphAtoms(p)) {
            if (p == pt.para && pc.start >= pt.offset)
                break;
            if (pc.kind == Atom::Char && pc.ch == QChar(12))
                ++page;
        }
        if (p == pt.para)
            break;
        if (p.child("w:pPr").child("w:sectPr")) {
            ++section;
            if (section < sections.size() && sectionStartsPage(sections.at(section)))
                ++page;
        }
    }
    if (layoutPages > 0)
        page = std::min(page, layoutPages);
    return page;
}

int DocumentPrivate::estimatedPageCount() const
{
    return const_cast<DocumentPrivate *>(this)->pageOf(main->endAfterMark());
}

bool DocumentPrivate::titlePage(int section) const
{
    const QList<xml_node> sections = sectionProperties();
    if (section < 1 || section > sections.size())
        return false;
    return onOff(sections.at(section - 1).child("w:titlePg"));
}

bool DocumentPrivate::evenAndOdd() const
{
    Package &p = const_cast<Package &>(pkg);
    const QString settings = p.relatedPart(mainPart, QString::fromLatin1(reltype::settings));
    pugi::xml_document *xml = settings.isEmpty() ? nullptr : p.xml(settings);
    return xml && onOff(xml->child("w:settings").child("w:evenAndOddHeaders"));
}

static const char *kindName(HeaderFooterKind kind)
{
    switch (kind) {
    case HeaderFooterKind::FirstPage:
        return "first";
    case HeaderFooterKind::EvenPages:
        return "even";
    default:
        return "default";
    }
}

QString DocumentPrivate::headerFooterPart(int section, bool header, HeaderFooterKind kind, bool create)
{
    const QList<xml_node> sections = sectionProperties();
    if (section < 1 || section > sections.size())
        throw WordError(ErrNoSuchMember, QStringLiteral("Le membre de collection requis n'existe pas."));
    const char *refName = header ? "w:headerReference" : "w:footerReference";
    const QString type = QString::fromLatin1(kindName(kind));
    for (int s = section; s >= 1; --s) {
        const xml_node sp = sections.at(s - 1);
        for (xml_node ref = sp.child(refName); ref; ref = ref.next_sibling(refName))
            if (attr(ref, "w:type") == type ||
                (kind == HeaderFooterKind::Primary && attr(ref, "w:type").isEmpty()))
                return pkg.targetPart(mainPart, attr(ref, "r:id"));
    }
    if (!create)
        return {};
    const QString stem = header ? QStringLiteral("word/header") : QStringLiteral("word/footer");
    const QString part = pkg.freePartName(stem, QStringLiteral("xml"));
    const QByteArray root = header ? "w:hdr" : "w:ftr";
    pkg.createXml(part, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><" + root +
                            " xmlns:w=\"" + ns::w + "\" xmlns:r=\"" + ns::r + "\"><w:p/></" + root + ">");
    pkg.setOverride(part, QString::fromLatin1(header ? ctype::header : ctype::footer));
    const QString id =
        pkg.addRelationship(mainPart, QString::fromLatin1(header ? reltype::header : reltype::footer),
                            Package::relativeTarget(mainPart, part));
    xml_node sp = sections.at(section - 1);
    xml_node ref = insertOrdered(sp, refName, sectPrOrder);
    setAttr(ref, "w:type", type);
    setAttr(ref, "r:id", id);
    ensurePartStory(part, header ? StoryKind::PrimaryHeader : StoryKind::PrimaryFooter);
    saved = false;
    return part;
}

} // namespace detail

using namespace detail;

// ---- Document ----

Document::Document(Application *app)
    : d(std::make_unique<DocumentPrivate>(this, app))
{
}

Document::~Document() = default;

Application *Document::application() const
{
    return d->app;
}

QString Document::name() const
{
    return d->name;
}

QString Document::fullName() const
{
    return d->path;
}

bool Document::isReadOnly() const
{
    return d->readOnly;
}

bool Document::isSaved() const
{
    return d->saved;
}

void Document::setSaved(bool saved)
{
    d->saved = saved;
}

bool Document::save(QString *error)
{
    if (d->path.isEmpty()) {
        if (error)
            *error = QStringLiteral("Le document n'a jamais été enregistré : il n'a pas encore de fichier.");
        return false;
    }
    if (d->readOnly) {
        if (error)
            *error = QStringLiteral(
                "Le document a été ouvert en lecture seule ; enregistrez-le sous un autre nom.");
        return false;
    }
    return saveAs(d->path, error);
}

bool Document::saveAs(const QString &path, QString *error)
{
    QString reason;
    d->pkg.setOverride(d->mainPart, QString::fromLatin1(ctype::docxMain));
    dropMacros(d->pkg, d->mainPart);
    const QByteArray bytes = d->pkg.save(&reason);
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("Impossible d'enregistrer le document sous %1 : %2.")
                         .arg(QDir::toNativeSeparators(path), reason);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("Impossible d'enregistrer le document sous %1 : %2.")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    const QFileInfo info(path);
    d->path = info.absoluteFilePath();
    d->name = info.fileName();
    d->readOnly = false;
    d->saved = true;
    return true;
}

void Document::close()
{
    d->app->close(this);
}

Range Document::content() const
{
    return d->range(d->main.get(), d->main->start(), d->main->endAfterMark());
}

Range Document::range(int start, int end) const
{
    Story *s = d->main.get();
    return d->range(s, s->pointAt(start), s->pointAt(end));
}

Selection &Document::selection()
{
    return *d->selection;
}

Bookmarks Document::bookmarks()
{
    return Bookmarks(this);
}

static QList<xml_node> topTables(const Story &s)
{
    QList<xml_node> list;
    std::function<void(const xml_node &)> scan = [&](const xml_node &n) {
        for (xml_node c = firstElement(n); c; c = nextElement(c)) {
            if (is(c, "w:tbl"))
                list << c;
            else if (is(c, "w:sdt"))
                scan(c.child("w:sdtContent"));
            else if (is(c, "w:customXml"))
                scan(c);
        }
    };
    for (const xml_node &r : s.roots())
        scan(r);
    return list;
}

int Document::tableCount() const
{
    return int(topTables(*d->main).size());
}

Table Document::table(int index) const
{
    const QList<xml_node> tables = topTables(*d->main);
    if (index < 1 || index > tables.size())
        throw WordError(ErrNoSuchMember, QStringLiteral("Le membre de collection requis n'existe pas."));
    const xml_node tbl = tables.at(index - 1);
    const Point p{firstParagraphIn(tbl), 0};
    return Table(d->range(d->main.get(), p, p), 1);
}

int Document::sectionCount() const
{
    return int(d->sectionProperties().size());
}

Range Document::sectionRange(int section) const
{
    const QList<xml_node> sections = d->sectionProperties();
    if (section < 1 || section > sections.size())
        throw WordError(ErrNoSuchMember, QStringLiteral("Le membre de collection requis n'existe pas."));
    Story *s = d->main.get();
    Point start = s->start();
    if (section > 1) {
        const xml_node prevPara = sections.at(section - 2).parent().parent();
        start = {s->nextParagraph(prevPara), 0};
    }
    Point end = s->endAfterMark();
    if (section < sections.size()) {
        const xml_node para = sections.at(section - 1).parent().parent();
        end = {para, paragraphLength(para) + 1};
        if (xml_node next = s->nextParagraph(para))
            end = {next, 0};
    }
    return d->range(s, start, end);
}

static Range headerFooterRange(DocumentPrivate *d, int section, bool header, HeaderFooterKind kind)
{
    const QString part = d->headerFooterPart(section, header, kind, true);
    Story *s = d->partStory(part);
    if (!s)
        throw WordError(ErrNoSuchMember, QStringLiteral("Le membre de collection requis n'existe pas."));
    return d->range(s, s->start(), s->endAfterMark());
}

Range Document::header(int section, HeaderFooterKind kind)
{
    return headerFooterRange(d.get(), section, true, kind);
}

Range Document::footer(int section, HeaderFooterKind kind)
{
    return headerFooterRange(d.get(), section, false, kind);
}

bool Document::hasFirstPageHeaderFooter(int section) const
{
    return d->titlePage(section);
}

bool Document::hasEvenPagesHeaderFooter() const
{
    return d->evenAndOdd();
}

int Document::footnoteCount() const
{
    return d->footnotes ? int(d->footnotes->roots().size()) : 0;
}

Range Document::footnotes() const
{
    Story *s = d->footnotes;
    if (!s || !s->firstParagraph())
        return {};
    return d->range(s, s->start(), s->endAfterMark());
}

QList<CheckBox> Document::checkBoxes()
{
    QList<CheckBox> list;
    const int n = int(d->checkBoxNodes().size());
    for (int i = 0; i < n; ++i)
        list << CheckBox(this, i);
    return list;
}

std::optional<CheckBox> Document::checkBox(const QString &name, Qt::CaseSensitivity cs)
{
    for (const CheckBox &c : checkBoxes())
        if (c.name().compare(name, cs) == 0)
            return c;
    return std::nullopt;
}

static int countFields(const xml_node &n)
{
    int count = 0;
    for (xml_node c = firstElement(n); c; c = nextElement(c)) {
        if (is(c, "w:fldSimple"))
            ++count;
        else if (is(c, "w:fldChar") && attr(c, "w:fldCharType") == QLatin1String("begin"))
            ++count;
        count += countFields(c);
    }
    return count;
}

int Document::fieldCount() const
{
    int count = 0;
    for (const xml_node &r : d->main->roots())
        count += countFields(r);
    return count;
}

int Document::pageCount() const
{
    return d->layoutPages > 0 ? d->layoutPages : d->estimatedPageCount();
}

int Document::layoutPageCount(QString *error)
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        if (error)
            *error = QStringLiteral("Aucun dossier temporaire pour compter les pages.");
        return -1;
    }
    const QString copy = dir.filePath(QStringLiteral("pages.docx"));
    QString reason;
    d->pkg.setOverride(d->mainPart, QString::fromLatin1(ctype::docxMain));
    dropMacros(d->pkg, d->mainPart);
    const QByteArray bytes = d->pkg.save(&reason);
    QFile f(copy);
    if (bytes.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        if (error)
            *error = QStringLiteral("Impossible d'écrire la copie à mettre en page : %1")
                         .arg(reason.isEmpty() ? f.errorString() : reason);
        return -1;
    }
    f.close();
    const int pages = LibreOffice(d->app->settings()).pageCount(copy, error);
    if (pages > 0)
        d->layoutPages = pages;
    return pages;
}

WindowSettings &Document::window()
{
    return d->window;
}

} // namespace word
