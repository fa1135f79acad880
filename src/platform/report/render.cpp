// Laying the sections out in pages and drawing them.
#include "report/engine_p.h"

#include "report/reporterror.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

namespace report {

namespace {

constexpr double mmPerInch = 25.4;

struct Band {
    int section;
    int row;
};

} // namespace

QString Engine::formatValue(const Value &value, const ValueFormat &format) const
{
    switch (value.kind()) {
    case Value::Kind::Null:
        return {};
    case Value::Kind::Number:
        if (format.blankWhenZero &&
            (format.decimals >= 0 ? roundNumber(value.number(), format.decimals) : value.number()) == 0)
            return {};
        return numberText(value.number(), format.decimals, m_settings.locale, format.thousands);
    case Value::Kind::Text:
        return value.text();
    case Value::Kind::Boolean:
        return value.boolean() ? format.trueText : format.falseText;
    case Value::Kind::Date:
        return value.date().toString(format.dateFormat.isEmpty() ? QStringLiteral("dd/MM/yyyy")
                                                                 : format.dateFormat);
    case Value::Kind::DateTime:
        if (format.dateFormat.isEmpty())
            return valueText(value, m_settings.locale);
        return value.dateTime().toString(format.dateFormat);
    }
    return {};
}

QString Engine::objectText(const CompiledObject &compiled, int row, const PageState *page)
{
    const ReportObject &object = *compiled.object;
    switch (object.kind) {
    case ObjectKind::Text:
        return compiled.text;
    case ObjectKind::Field:
    case ObjectKind::Summary:
        return formatValue(evaluate(compiled.value, row, page), object.format);
    case ObjectKind::Special: {
        // While pages are laid out the page count is not known yet.
        const QString number = page ? QString::number(page->number) : QStringLiteral("0");
        const QString total = page && page->total > 0 ? QString::number(page->total) : QStringLiteral("0");
        switch (object.special) {
        case SpecialField::PageNumber:
            return compiled.text.arg(number);
        case SpecialField::PageCount:
            return compiled.text.arg(total);
        case SpecialField::PageNofM:
            return compiled.text.arg(number, total);
        case SpecialField::PrintDate:
            return compiled.text.arg(m_settings.printDate.date().toString(object.format.dateFormat.isEmpty()
                                                                              ? QStringLiteral("dd/MM/yyyy")
                                                                              : object.format.dateFormat));
        case SpecialField::PrintTime:
            return compiled.text.arg(m_settings.printDate.time().toString(
                object.format.dateFormat.isEmpty() ? QStringLiteral("HH:mm") : object.format.dateFormat));
        case SpecialField::RecordNumber:
            return row >= 0 ? compiled.text.arg(row + 1) : QString();
        }
        return {};
    }
    default:
        return {};
    }
}

bool Engine::sectionSuppressed(const CompiledSection &section, int row, const PageState *page)
{
    return section.section->suppress || isTrue(section.suppressIf, row, page);
}

double Engine::sectionHeight(const CompiledSection &section, int row, const PageState *page,
                             const QPaintDevice *device)
{
    const double height = section.section->height;
    if (!section.canGrow)
        return height;
    double result = height;
    for (const CompiledObject &compiled : section.objects) {
        const ReportObject &object = *compiled.object;
        if (!object.style.canGrow || object.kind == ObjectKind::Special || object.suppress ||
            isTrue(compiled.suppressIf, row, page))
            continue;
        const QString text = objectText(compiled, row, page);
        if (text.isEmpty())
            continue;
        const QFontMetricsF metrics(compiled.font, device);
        const double widthPx = object.rect.width() * device->logicalDpiX() / mmPerInch;
        const QRectF bounds = metrics.boundingRect(QRectF(0, 0, widthPx, 1e7),
                                                   int(object.style.alignment) | Qt::TextWordWrap, text);
        const double textHeight = bounds.height() * mmPerInch / device->logicalDpiY();
        result = qMax(result, height + textHeight - object.rect.height());
    }
    return result;
}

std::vector<Page> Engine::paginate(const QPaintDevice *device)
{
    const ReportLayout &layout = m_settings.layout;
    const size_t levels = size_t(layout.groups.size());
    std::vector<int> reportHeaders, pageHeaders, details, pageFooters, reportFooters;
    std::vector<std::vector<int>> groupHeaders(levels), groupFooters(levels);
    for (int s = 0; s < int(m_sections.size()); ++s) {
        const CompiledSection &section = m_sections[size_t(s)];
        switch (section.section->kind) {
        case SectionKind::ReportHeader:
            reportHeaders.push_back(s);
            break;
        case SectionKind::PageHeader:
            pageHeaders.push_back(s);
            break;
        case SectionKind::GroupHeader:
            groupHeaders[size_t(section.level)].push_back(s);
            break;
        case SectionKind::Detail:
            details.push_back(s);
            break;
        case SectionKind::GroupFooter:
            groupFooters[size_t(section.level)].push_back(s);
            break;
        case SectionKind::PageFooter:
            pageFooters.push_back(s);
            break;
        case SectionKind::ReportFooter:
            reportFooters.push_back(s);
            break;
        }
    }

    // The sections in the order they print, each with the row it shows.
    std::vector<Band> bands;
    const int lastRow = m_rowCount - 1;
    for (int s : reportHeaders)
        bands.push_back({s, m_rowCount > 0 ? 0 : -1});
    for (int row = 0; row < m_rowCount; ++row) {
        for (size_t level = 0; level < levels; ++level)
            if (m_levels[level].begin[size_t(m_levels[level].instanceOfRow[size_t(row)])] == row)
                for (int s : groupHeaders[level])
                    bands.push_back({s, row});
        for (int s : details)
            bands.push_back({s, row});
        for (size_t level = levels; level-- > 0;)
            if (m_levels[level].end[size_t(m_levels[level].instanceOfRow[size_t(row)])] == row + 1)
                for (int s : groupFooters[level])
                    bands.push_back({s, row});
    }
    for (int s : reportFooters)
        bands.push_back({s, lastRow});

    // The page footers take the same room on every page: their heights as laid out.
    double footerHeight = 0;
    for (int s : pageFooters)
        if (!m_sections[size_t(s)].section->suppress)
            footerHeight += m_sections[size_t(s)].section->height;
    const double top = layout.page.margins.top();
    const double bottom = layout.page.paperSize().height() - layout.page.margins.bottom();
    const double limit = bottom - footerHeight;

    std::vector<Page> pages;
    Page page;
    PageState state{1, 0};
    double y = top;
    bool body = false;      // something besides the page header is on the page
    bool needHeader = true; // the page header is still to be placed
    bool pendingBreak = false;
    int pageLastRow = -1;

    const auto place = [&](int s, int row, double height) {
        page.items.push_back({s, row, y, height});
        y += height;
    };
    // The page header, then the headers of the groups still open at `next` that repeat.
    const auto placeHeaders = [&](const Band *next) {
        const int row = next ? next->row : pageLastRow;
        for (int s : pageHeaders) {
            const CompiledSection &section = m_sections[size_t(s)];
            if (!sectionSuppressed(section, row, &state))
                place(s, row, sectionHeight(section, row, &state, device));
        }
        needHeader = false;
        if (!next)
            return;
        const SectionKind kind = m_sections[size_t(next->section)].section->kind;
        int open = 0;
        if (kind == SectionKind::Detail)
            open = int(levels);
        else if (kind == SectionKind::GroupHeader)
            open = m_sections[size_t(next->section)].level;
        else if (kind == SectionKind::GroupFooter)
            open = m_sections[size_t(next->section)].level + 1;
        for (int level = 0; level < open; ++level) {
            if (!layout.groups[level].repeatHeader)
                continue;
            for (int s : groupHeaders[size_t(level)]) {
                const CompiledSection &section = m_sections[size_t(s)];
                if (!sectionSuppressed(section, next->row, &state))
                    place(s, next->row, sectionHeight(section, next->row, &state, device));
            }
        }
    };
    const auto finishPage = [&]() {
        if (needHeader)
            placeHeaders(nullptr);
        double footerY = bottom - footerHeight;
        for (int s : pageFooters) {
            const CompiledSection &section = m_sections[size_t(s)];
            if (section.section->suppress)
                continue;
            page.items.push_back({s, pageLastRow, footerY, section.section->height});
            footerY += section.section->height;
        }
        pages.push_back(std::move(page));
        page = Page();
        ++state.number;
        y = top;
        body = false;
        needHeader = true;
    };

    for (const Band &band : bands) {
        const CompiledSection &section = m_sections[size_t(band.section)];
        if (sectionSuppressed(section, band.row, &state))
            continue;
        const bool reportHeader = section.section->kind == SectionKind::ReportHeader;
        if ((pendingBreak || section.section->newPageBefore) && body)
            finishPage();
        pendingBreak = false;
        if (needHeader && !reportHeader)
            placeHeaders(&band);
        const double height = sectionHeight(section, band.row, &state, device);
        if (y + height > limit + 1e-9 && body) {
            finishPage();
            if (!reportHeader)
                placeHeaders(&band);
        }
        if (!body)
            pageLastRow = band.row;
        place(band.section, band.row, height);
        body = true;
        pageLastRow = band.row;
        if (section.section->newPageAfter)
            pendingBreak = true;
    }
    finishPage();
    return pages;
}

void Engine::drawPage(QPainter &painter, const std::vector<Page> &pages, int index)
{
    const QPaintDevice *device = painter.device();
    const double scaleX = device->logicalDpiX() / mmPerInch;
    const double scaleY = device->logicalDpiY() / mmPerInch;
    const PageState state{index + 1, int(pages.size())};
    painter.setRenderHint(QPainter::Antialiasing);
    for (const PlacedSection &placed : pages[size_t(index)].items) {
        const CompiledSection &section = m_sections[size_t(placed.section)];
        // Page footers are decided here, where the page count is known.
        if (section.section->kind == SectionKind::PageFooter &&
            isTrue(section.suppressIf, placed.row, &state))
            continue;
        for (const CompiledObject &object : section.objects)
            drawObject(painter, object, placed, section, state, scaleX, scaleY);
    }
}

void Engine::drawObject(QPainter &painter, const CompiledObject &compiled, const PlacedSection &placed,
                        const CompiledSection &section, const PageState &page, double scaleX, double scaleY)
{
    const ReportObject &object = *compiled.object;
    if (object.suppress || isTrue(compiled.suppressIf, placed.row, &page))
        return;
    const double left = m_settings.layout.page.margins.left();
    const auto toDevice = [&](const QRectF &rect) {
        return QRectF((left + rect.x()) * scaleX, (placed.y + rect.y()) * scaleY, rect.width() * scaleX,
                      rect.height() * scaleY);
    };
    switch (object.kind) {
    case ObjectKind::Text:
    case ObjectKind::Field:
    case ObjectKind::Summary:
    case ObjectKind::Special: {
        const QString text = objectText(compiled, placed.row, &page);
        if (text.isEmpty())
            return;
        QRectF rect = object.rect;
        if (object.style.canGrow)
            rect.setHeight(rect.height() + placed.height - section.section->height);
        int flags = int(object.style.alignment);
        if (object.style.wrap)
            flags |= Qt::TextWordWrap;
        painter.setFont(compiled.font);
        painter.setPen(object.style.color);
        painter.drawText(toDevice(rect), flags, text);
        break;
    }
    case ObjectKind::Line:
        if (object.thickness <= 0)
            return;
        painter.setPen(QPen(object.lineColor, object.thickness * scaleX, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF((left + object.line.x1()) * scaleX, (placed.y + object.line.y1()) * scaleY),
                         QPointF((left + object.line.x2()) * scaleX, (placed.y + object.line.y2()) * scaleY));
        break;
    case ObjectKind::Box:
        painter.setPen(object.thickness > 0 ? QPen(object.lineColor, object.thickness * scaleX)
                                            : QPen(Qt::NoPen));
        painter.setBrush(object.fillColor.isValid() ? QBrush(object.fillColor) : QBrush(Qt::NoBrush));
        painter.drawRect(toDevice(object.rect));
        painter.setBrush(Qt::NoBrush);
        break;
    case ObjectKind::Image: {
        QRectF target = toDevice(object.rect);
        if (object.keepAspect) {
            const QSizeF size = QSizeF(compiled.image.size()).scaled(target.size(), Qt::KeepAspectRatio);
            target = QRectF(target.center() - QPointF(size.width() / 2, size.height() / 2), size);
        }
        painter.drawImage(target, compiled.image);
        break;
    }
    }
}

} // namespace report
