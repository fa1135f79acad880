// The header and footer views: which header a page shows, and moving the window's selection
// into it and back.

#include "word/document_p.h"
#include "word/worderror.h"

namespace word {

using namespace detail;

namespace {

bool isHeaderView(SeekView v)
{
    return v == SeekView::PrimaryHeader || v == SeekView::FirstPageHeader || v == SeekView::EvenPagesHeader;
}

bool isFooterView(SeekView v)
{
    return v == SeekView::PrimaryFooter || v == SeekView::FirstPageFooter || v == SeekView::EvenPagesFooter;
}

HeaderFooterKind kindOf(SeekView v)
{
    switch (v) {
    case SeekView::FirstPageHeader:
    case SeekView::FirstPageFooter:
        return HeaderFooterKind::FirstPage;
    case SeekView::EvenPagesHeader:
    case SeekView::EvenPagesFooter:
        return HeaderFooterKind::EvenPages;
    default:
        return HeaderFooterKind::Primary;
    }
}

SeekView viewOf(bool header, HeaderFooterKind kind)
{
    switch (kind) {
    case HeaderFooterKind::FirstPage:
        return header ? SeekView::FirstPageHeader : SeekView::FirstPageFooter;
    case HeaderFooterKind::EvenPages:
        return header ? SeekView::EvenPagesHeader : SeekView::EvenPagesFooter;
    default:
        return header ? SeekView::PrimaryHeader : SeekView::PrimaryFooter;
    }
}

// The first page of a section, as the document's breaks give it.
int firstPageOf(DocumentPrivate *d, int section)
{
    if (section <= 1)
        return 1;
    const QList<xml_node> sections = d->sectionProperties();
    const xml_node para = sections.at(section - 2).parent().parent();
    const xml_node next = d->main->nextParagraph(para);
    return next ? d->pageOf({next, 0}) : d->pageOf(d->main->endAfterMark());
}

HeaderFooterKind kindForPage(DocumentPrivate *d, int section, int page)
{
    if (d->titlePage(section) && page == firstPageOf(d, section))
        return HeaderFooterKind::FirstPage;
    if (d->evenAndOdd() && page % 2 == 0)
        return HeaderFooterKind::EvenPages;
    return HeaderFooterKind::Primary;
}

void enter(DocumentPrivate *d, bool header, HeaderFooterKind kind, int section, int page)
{
    const QString part = d->headerFooterPart(section, header, kind, true);
    Story *s = d->partStory(part);
    if (!s)
        throw WordError(ErrNotInTable, QStringLiteral("Cette commande n'est pas disponible."));
    if (d->seek == SeekView::MainDocument)
        d->mainMemo = d->newRange(d->sel->story, d->sel->start, d->sel->end);
    d->setSelection(s, s->start(), s->start());
    d->seek = viewOf(header, kind);
    d->seekSection = section;
    d->seekPage = page;
}

// The section and page of the selection, in the main text or of the header shown.
void currentPlace(DocumentPrivate *d, int &section, int &page)
{
    if (d->sel->story == d->main.get()) {
        const Point active = d->selActiveAtStart ? d->sel->start : d->sel->end;
        section = d->sectionOf(active);
        page = d->pageOf(active);
    } else {
        section = d->seekSection;
        page = d->seekPage;
    }
}

struct Slot {
    int section;
    HeaderFooterKind kind;
    int page;
};

// Headers (or footers) in the order of the pages that show them.
QList<Slot> pageOrder(DocumentPrivate *d)
{
    QList<Slot> slots;
    const int sections = int(d->sectionProperties().size());
    const bool even = d->evenAndOdd();
    for (int s = 1; s <= sections; ++s) {
        const int first = firstPageOf(d, s);
        int next = first;
        if (d->titlePage(s))
            slots << Slot{s, HeaderFooterKind::FirstPage, next++};
        if (even && next % 2 == 0) {
            slots << Slot{s, HeaderFooterKind::EvenPages, next};
            slots << Slot{s, HeaderFooterKind::Primary, next + 1};
        } else {
            slots << Slot{s, HeaderFooterKind::Primary, next};
            if (even)
                slots << Slot{s, HeaderFooterKind::EvenPages, next + 1};
        }
    }
    return slots;
}

void step(DocumentPrivate *d, int delta)
{
    const bool header = isHeaderView(d->seek);
    if (!header && !isFooterView(d->seek))
        throw WordError(
            ErrNotInTable,
            QStringLiteral(
                "Cette commande n'est pas disponible : aucun en-tête ni pied de page n'est affiché."));
    const QList<Slot> slots = pageOrder(d);
    const HeaderFooterKind kind = kindOf(d->seek);
    int i = 0;
    while (i < slots.size() && !(slots.at(i).section == d->seekSection && slots.at(i).kind == kind))
        ++i;
    const int j = i + delta;
    if (i >= slots.size() || j < 0 || j >= slots.size())
        throw WordError(ErrNoSuchMember,
                        delta > 0 ? QStringLiteral("Il n'y a pas d'en-tête ni de pied de page suivant.")
                                  : QStringLiteral("Il n'y a pas d'en-tête ni de pied de page précédent."));
    const Slot &to = slots.at(j);
    enter(d, header, to.kind, to.section, to.page);
}

} // namespace

SeekView Document::seekView() const
{
    return d->seek;
}

void Document::setSeekView(SeekView view)
{
    switch (view) {
    case SeekView::MainDocument:
        if (d->seek != SeekView::MainDocument) {
            Story *s = d->main.get();
            if (d->mainMemo && d->mainMemo->story == s)
                d->setSelection(s, d->mainMemo->start, d->mainMemo->end);
            else
                d->setSelection(s, s->start(), s->start());
            d->mainMemo.reset();
        }
        d->seek = SeekView::MainDocument;
        return;
    case SeekView::CurrentPageHeader:
    case SeekView::CurrentPageFooter: {
        int section = 1, page = 1;
        currentPlace(d.get(), section, page);
        enter(d.get(), view == SeekView::CurrentPageHeader, kindForPage(d.get(), section, page), section,
              page);
        return;
    }
    case SeekView::Footnotes:
    case SeekView::Endnotes: {
        Story *s = view == SeekView::Footnotes ? d->footnotes : d->endnotes;
        if (!s || !s->firstParagraph())
            throw WordError(
                ErrNotInTable,
                QStringLiteral("Cette commande n'est pas disponible : le document n'a pas de notes."));
        if (d->seek == SeekView::MainDocument)
            d->mainMemo = d->newRange(d->sel->story, d->sel->start, d->sel->end);
        d->setSelection(s, s->start(), s->start());
        d->seek = view;
        return;
    }
    default: {
        int section = 1, page = 1;
        currentPlace(d.get(), section, page);
        const HeaderFooterKind kind = kindOf(view);
        if (kind == HeaderFooterKind::FirstPage)
            page = firstPageOf(d.get(), section);
        enter(d.get(), isHeaderView(view), kind, section, page);
        return;
    }
    }
}

void Document::nextHeaderFooter()
{
    step(d.get(), 1);
}

void Document::previousHeaderFooter()
{
    step(d.get(), -1);
}

} // namespace word

namespace word::detail {

StoryType DocumentPrivate::storyType(const Story *s) const
{
    if (s->kind() == StoryKind::Main || s->kind() == StoryKind::Footnotes || s->kind() == StoryKind::Endnotes)
        return StoryType(int(s->kind()));
    const bool header = is(s->roots().first(), "w:hdr");
    for (const xml_node &sp : sectionProperties()) {
        for (xml_node ref = firstElement(sp); ref; ref = nextElement(ref)) {
            if (!is(ref, "w:headerReference") && !is(ref, "w:footerReference"))
                continue;
            if (const_cast<Package &>(pkg)
                    .targetPart(mainPart, attr(ref, "r:id"))
                    .compare(s->part(), Qt::CaseInsensitive) != 0)
                continue;
            const QString type = attr(ref, "w:type");
            if (type == QLatin1String("first"))
                return header ? StoryType::FirstPageHeader : StoryType::FirstPageFooter;
            if (type == QLatin1String("even"))
                return header ? StoryType::EvenPagesHeader : StoryType::EvenPagesFooter;
            return header ? StoryType::PrimaryHeader : StoryType::PrimaryFooter;
        }
    }
    return header ? StoryType::PrimaryHeader : StoryType::PrimaryFooter;
}

void DocumentPrivate::selectIn(Story *story, const Point &start, const Point &end)
{
    if (story != main.get() && seek == SeekView::MainDocument)
        mainMemo = newRange(sel->story, sel->start, sel->end);
    if (story == main.get()) {
        seek = SeekView::MainDocument;
        mainMemo.reset();
    } else {
        switch (storyType(story)) {
        case StoryType::Footnotes:
            seek = SeekView::Footnotes;
            break;
        case StoryType::Endnotes:
            seek = SeekView::Endnotes;
            break;
        case StoryType::FirstPageHeader:
            seek = SeekView::FirstPageHeader;
            break;
        case StoryType::EvenPagesHeader:
            seek = SeekView::EvenPagesHeader;
            break;
        case StoryType::PrimaryHeader:
            seek = SeekView::PrimaryHeader;
            break;
        case StoryType::FirstPageFooter:
            seek = SeekView::FirstPageFooter;
            break;
        case StoryType::EvenPagesFooter:
            seek = SeekView::EvenPagesFooter;
            break;
        default:
            seek = SeekView::PrimaryFooter;
            break;
        }
    }
    setSelection(story, start, end);
}

} // namespace word::detail
