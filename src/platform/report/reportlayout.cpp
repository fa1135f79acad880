#include "report/reportlayout.h"

#include "report/formula.h"
#include "report/reporterror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <pugixml.hpp>

namespace report {

QSizeF PageSetup::paperSize() const
{
    const QSizeF size = pageSize.size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? size.transposed() : size;
}

int ReportLayout::tableIndex(const QString &alias) const
{
    for (int i = 0; i < tables.size(); ++i)
        if (tables[i].alias.compare(alias, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int ReportLayout::groupIndex(const QString &name) const
{
    for (int i = 0; i < groups.size(); ++i)
        if (groups[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int ReportLayout::formulaIndex(const QString &name) const
{
    for (int i = 0; i < formulas.size(); ++i)
        if (formulas[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace {

// A layout is a few kilobytes; a file far larger is not one, and is not read into memory.
constexpr qint64 maxLayoutFileSize = qint64(16) << 20;

QString qs(const char *text)
{
    return QString::fromUtf8(text);
}

// Reads the elements of a layout, refusing what it does not know so that a misspelt
// attribute is reported instead of being ignored.
class Reader
{
public:
    explicit Reader(ReportLayout &layout)
        : m_layout(layout)
    {
    }

    void read(const pugi::xml_document &document)
    {
        const pugi::xml_node root = document.document_element();
        if (qs(root.name()) != u"report")
            fail(QStringLiteral("<%1>").arg(qs(root.name())),
                 QStringLiteral("l'élément racine doit être <report>"));
        checkAttributes(root, {"name", "version", "fontFamily", "fontSize"});
        if (const auto version = root.attribute("version"); version && qs(version.value()) != u"1")
            fail(QStringLiteral("<report>"),
                 QStringLiteral("la version %1 n'est pas connue").arg(qs(version.value())));
        if (const auto name = root.attribute("name"); name && *name.value())
            m_layout.name = qs(name.value());
        m_layout.fontFamily = text(root, "fontFamily", m_layout.fontFamily);
        m_layout.fontSize = number(root, "fontSize", m_layout.fontSize);

        for (const pugi::xml_node &node : root.children()) {
            if (node.type() != pugi::node_element)
                continue;
            const QString tag = qs(node.name());
            if (tag == u"page")
                readPage(node);
            else if (tag == u"table")
                readTable(node);
            else if (tag == u"link")
                readLink(node);
            else if (tag == u"formula")
                readFormula(node);
            else if (tag == u"selection")
                readSelection(node);
            else if (tag == u"sort")
                readSort(node);
            else if (tag == u"group")
                readGroup(node);
            else if (kinds().contains(tag))
                readSection(node, kinds().value(tag));
            else
                fail(QStringLiteral("<%1>").arg(tag), QStringLiteral("élément inconnu"));
        }
        checkLinks();
    }

private:
    static const QHash<QString, SectionKind> &kinds()
    {
        static const QHash<QString, SectionKind> table = {
            {QStringLiteral("reportHeader"), SectionKind::ReportHeader},
            {QStringLiteral("pageHeader"), SectionKind::PageHeader},
            {QStringLiteral("groupHeader"), SectionKind::GroupHeader},
            {QStringLiteral("detail"), SectionKind::Detail},
            {QStringLiteral("groupFooter"), SectionKind::GroupFooter},
            {QStringLiteral("pageFooter"), SectionKind::PageFooter},
            {QStringLiteral("reportFooter"), SectionKind::ReportFooter},
        };
        return table;
    }

    [[noreturn]] void fail(const QString &item, const QString &problem) const
    {
        throw ReportError(m_layout.name, item, problem);
    }

    // The element as messages name it, after the section it is in.
    QString describe(const pugi::xml_node &node) const
    {
        QString text = m_context.isEmpty() ? QStringLiteral("<") : m_context + QStringLiteral(" <");
        text += qs(node.name());
        if (const auto name = node.attribute("name"))
            text += QStringLiteral(" name=\"%1\"").arg(qs(name.value()));
        return text + u'>';
    }

    void checkAttributes(const pugi::xml_node &node, std::initializer_list<const char *> allowed) const
    {
        for (const pugi::xml_attribute &attribute : node.attributes()) {
            bool known = false;
            for (const char *name : allowed)
                known = known || qstrcmp(name, attribute.name()) == 0;
            if (!known)
                fail(describe(node), QStringLiteral("attribut inconnu %1").arg(qs(attribute.name())));
        }
    }

    QString text(const pugi::xml_node &node, const char *name, const QString &fallback = {}) const
    {
        const pugi::xml_attribute attribute = node.attribute(name);
        return attribute ? qs(attribute.value()) : fallback;
    }

    QString required(const pugi::xml_node &node, const char *name) const
    {
        const QString value = text(node, name);
        if (value.trimmed().isEmpty())
            fail(describe(node), QStringLiteral("l'attribut %1 est obligatoire").arg(qs(name)));
        return value;
    }

    double number(const pugi::xml_node &node, const char *name, double fallback) const
    {
        const pugi::xml_attribute attribute = node.attribute(name);
        if (!attribute)
            return fallback;
        bool ok = false;
        const double value = QString::fromUtf8(attribute.value()).trimmed().toDouble(&ok);
        if (!ok)
            fail(describe(node),
                 QStringLiteral("%1=\"%2\" n'est pas un nombre").arg(qs(name), qs(attribute.value())));
        return value;
    }

    // A length in millimetres; "mm", "cm", "in" and "pt" may follow the number.
    double length(const pugi::xml_node &node, const char *name, double fallback = 0) const
    {
        const pugi::xml_attribute attribute = node.attribute(name);
        if (!attribute)
            return fallback;
        QString value = qs(attribute.value()).trimmed().toLower();
        double scale = 1;
        static const std::pair<const char *, double> units[] = {
            {"mm", 1}, {"cm", 10}, {"in", 25.4}, {"pt", 25.4 / 72}};
        for (const auto &[unit, factor] : units) {
            if (value.endsWith(QLatin1String(unit))) {
                value.chop(int(qstrlen(unit)));
                scale = factor;
                break;
            }
        }
        bool ok = false;
        const double result = value.trimmed().toDouble(&ok);
        if (!ok)
            fail(describe(node),
                 QStringLiteral("%1=\"%2\" n'est pas une longueur").arg(qs(name), qs(attribute.value())));
        return result * scale;
    }

    bool flag(const pugi::xml_node &node, const char *name, bool fallback = false) const
    {
        const pugi::xml_attribute attribute = node.attribute(name);
        if (!attribute)
            return fallback;
        const QString value = qs(attribute.value()).trimmed().toLower();
        if (value == u"true" || value == u"yes" || value == u"1")
            return true;
        if (value == u"false" || value == u"no" || value == u"0")
            return false;
        fail(describe(node),
             QStringLiteral("%1=\"%2\" n'est ni true ni false").arg(qs(name), qs(attribute.value())));
    }

    QColor color(const pugi::xml_node &node, const char *name, const QColor &fallback) const
    {
        const pugi::xml_attribute attribute = node.attribute(name);
        if (!attribute)
            return fallback;
        const QColor value = QColor::fromString(qs(attribute.value()).trimmed());
        if (!value.isValid())
            fail(describe(node),
                 QStringLiteral("%1=\"%2\" n'est pas une couleur").arg(qs(name), qs(attribute.value())));
        return value;
    }

    template <typename E>
    E choice(const pugi::xml_node &node, const char *name, const QHash<QString, E> &values, E fallback) const
    {
        const pugi::xml_attribute attribute = node.attribute(name);
        if (!attribute)
            return fallback;
        const QString value = qs(attribute.value()).trimmed();
        for (auto it = values.begin(); it != values.end(); ++it)
            if (it.key().compare(value, Qt::CaseInsensitive) == 0)
                return it.value();
        QStringList names = values.keys();
        names.sort();
        fail(describe(node), QStringLiteral("%1=\"%2\" n'est pas l'une des valeurs %3")
                                 .arg(qs(name), value, names.join(u", ")));
    }

    SortOrder order(const pugi::xml_node &node) const
    {
        static const QHash<QString, SortOrder> orders = {
            {QStringLiteral("ascending"), SortOrder::Ascending},
            {QStringLiteral("descending"), SortOrder::Descending},
        };
        return choice(node, "order", orders, SortOrder::Ascending);
    }

    // Formula text is checked for its syntax here; names are resolved when the report runs.
    QString formula(const QString &text, const QString &item) const
    {
        try {
            Formula::parse(text);
        } catch (const FormulaError &e) {
            fail(item, e.message());
        }
        return text;
    }

    void readPage(const pugi::xml_node &node)
    {
        checkAttributes(node, {"size", "width", "height", "orientation", "margins", "marginLeft", "marginTop",
                               "marginRight", "marginBottom"});
        PageSetup &page = m_layout.page;
        static const QHash<QString, QPageSize::PageSizeId> sizes = {
            {QStringLiteral("A3"), QPageSize::A3},       {QStringLiteral("A4"), QPageSize::A4},
            {QStringLiteral("A5"), QPageSize::A5},       {QStringLiteral("Letter"), QPageSize::Letter},
            {QStringLiteral("Legal"), QPageSize::Legal},
        };
        if (node.attribute("width") || node.attribute("height")) {
            const double width = length(node, "width"), height = length(node, "height");
            if (width <= 0 || height <= 0)
                fail(QStringLiteral("<page>"),
                     QStringLiteral("la largeur et la hauteur doivent être données toutes les deux"));
            page.pageSize =
                QPageSize(QSizeF(width, height), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
        } else {
            page.pageSize = QPageSize(choice(node, "size", sizes, QPageSize::A4));
        }
        static const QHash<QString, QPageLayout::Orientation> orientations = {
            {QStringLiteral("portrait"), QPageLayout::Portrait},
            {QStringLiteral("landscape"), QPageLayout::Landscape},
        };
        page.orientation = choice(node, "orientation", orientations, QPageLayout::Portrait);
        const double all = length(node, "margins", 10);
        page.margins = QMarginsF(length(node, "marginLeft", all), length(node, "marginTop", all),
                                 length(node, "marginRight", all), length(node, "marginBottom", all));
    }

    void readTable(const pugi::xml_node &node)
    {
        checkAttributes(node, {"name", "alias", "location"});
        ReportTable table;
        table.name = required(node, "name");
        table.alias = text(node, "alias", table.name);
        table.location = text(node, "location");
        if (m_layout.tableIndex(table.alias) >= 0)
            fail(describe(node),
                 QStringLiteral("la table %1 est déclarée deux fois ; donnez un alias à l'une d'elles")
                     .arg(table.alias));
        m_layout.tables.append(table);
    }

    // "TABLE.FIELD", with or without braces.
    std::pair<QString, QString> fieldName(const pugi::xml_node &node, const char *attribute) const
    {
        QString value = required(node, attribute).trimmed();
        if (value.startsWith(u'{') && value.endsWith(u'}'))
            value = value.mid(1, value.size() - 2);
        const int dot = value.indexOf(u'.');
        if (dot <= 0 || dot == value.size() - 1)
            fail(QStringLiteral("<link>"),
                 QStringLiteral("%1=\"%2\" n'est pas de la forme TABLE.CHAMP").arg(qs(attribute), value));
        const QString table = value.left(dot).trimmed();
        if (m_layout.tableIndex(table) < 0)
            fail(QStringLiteral("<link>"), QStringLiteral("table inconnue %1").arg(table));
        return {table, value.mid(dot + 1).trimmed()};
    }

    void readLink(const pugi::xml_node &node)
    {
        checkAttributes(node, {"from", "to", "join"});
        ReportLink link;
        std::tie(link.fromTable, link.fromField) = fieldName(node, "from");
        std::tie(link.toTable, link.toField) = fieldName(node, "to");
        static const QHash<QString, JoinType> joins = {
            {QStringLiteral("inner"), JoinType::Inner},
            {QStringLiteral("left"), JoinType::Left},
        };
        link.join = choice(node, "join", joins, JoinType::Inner);
        if (m_layout.tableIndex(link.fromTable) == m_layout.tableIndex(link.toTable))
            fail(QStringLiteral("<link>"), QStringLiteral("un lien joint deux tables différentes"));
        m_layout.links.append(link);
    }

    void readFormula(const pugi::xml_node &node)
    {
        checkAttributes(node, {"name"});
        ReportFormula f;
        f.name = required(node, "name").trimmed();
        if (f.name.startsWith(QStringLiteral("{@")) && f.name.endsWith(u'}'))
            f.name = f.name.mid(2, f.name.size() - 3).trimmed();
        if (m_layout.formulaIndex(f.name) >= 0)
            fail(describe(node), QStringLiteral("la formule {@%1} est définie deux fois").arg(f.name));
        f.text = formula(qs(node.child_value()), QStringLiteral("formule {@%1}").arg(f.name));
        m_layout.formulas.append(f);
    }

    void readSelection(const pugi::xml_node &node)
    {
        checkAttributes(node, {});
        m_layout.selection = formula(qs(node.child_value()), QStringLiteral("sélection des enregistrements"));
    }

    void readSort(const pugi::xml_node &node)
    {
        checkAttributes(node, {"by", "order"});
        ReportSort sort;
        sort.by = formula(required(node, "by"), QStringLiteral("<sort>"));
        sort.order = order(node);
        m_layout.sorts.append(sort);
    }

    void readGroup(const pugi::xml_node &node)
    {
        checkAttributes(node, {"name", "by", "order", "repeatHeader"});
        ReportGroup group;
        group.name = required(node, "name");
        if (m_layout.groupIndex(group.name) >= 0)
            fail(describe(node), QStringLiteral("le groupe %1 est défini deux fois").arg(group.name));
        group.by = formula(required(node, "by"), describe(node));
        group.order = order(node);
        group.repeatHeader = flag(node, "repeatHeader");
        m_layout.groups.append(group);
    }

    void readSection(const pugi::xml_node &node, SectionKind kind)
    {
        checkAttributes(
            node, {"name", "group", "height", "suppress", "suppressIf", "newPageBefore", "newPageAfter"});
        ReportSection section;
        section.kind = kind;
        section.name = text(node, "name");
        const QString item = describe(node);
        if (kind == SectionKind::GroupHeader || kind == SectionKind::GroupFooter) {
            section.group = required(node, "group");
            if (m_layout.groupIndex(section.group) < 0)
                fail(item, QStringLiteral("groupe inconnu %1 (les groupes se déclarent avant leurs sections)")
                               .arg(section.group));
        } else if (node.attribute("group")) {
            fail(item, QStringLiteral("seuls les en-têtes et pieds de groupe appartiennent à un groupe"));
        }
        section.height = length(node, "height", 0);
        if (section.height < 0)
            fail(item, QStringLiteral("une hauteur négative"));
        section.suppress = flag(node, "suppress");
        section.suppressIf = formula(text(node, "suppressIf"), item + QStringLiteral(" suppressIf"));
        section.newPageBefore = flag(node, "newPageBefore");
        section.newPageAfter = flag(node, "newPageAfter");
        m_context = item;
        for (const pugi::xml_node &child : node.children()) {
            if (child.type() == pugi::node_element)
                section.objects.append(readObject(child));
        }
        m_context.clear();
        m_layout.sections.append(section);
    }

    void readStyle(const pugi::xml_node &node, ReportObject &object) const
    {
        TextStyle &style = object.style;
        style.fontFamily = text(node, "font");
        style.fontSize = number(node, "size", 0);
        style.bold = flag(node, "bold");
        style.italic = flag(node, "italic");
        style.underline = flag(node, "underline");
        style.color = color(node, "color", Qt::black);
        static const QHash<QString, Qt::Alignment> horizontal = {
            {QStringLiteral("left"), Qt::AlignLeft},
            {QStringLiteral("center"), Qt::AlignHCenter},
            {QStringLiteral("right"), Qt::AlignRight},
            {QStringLiteral("justify"), Qt::AlignJustify},
        };
        static const QHash<QString, Qt::Alignment> vertical = {
            {QStringLiteral("top"), Qt::AlignTop},
            {QStringLiteral("middle"), Qt::AlignVCenter},
            {QStringLiteral("bottom"), Qt::AlignBottom},
        };
        style.alignment = choice(node, "align", horizontal, Qt::Alignment(Qt::AlignLeft)) |
                          choice(node, "valign", vertical, Qt::Alignment(Qt::AlignTop));
        style.canGrow = flag(node, "canGrow");
        style.wrap = flag(node, "wrap") || style.canGrow;
    }

    void readFormat(const pugi::xml_node &node, ReportObject &object) const
    {
        ValueFormat &format = object.format;
        format.decimals = int(number(node, "decimals", -1));
        format.thousands = flag(node, "thousands");
        format.blankWhenZero = flag(node, "blankWhenZero");
        format.dateFormat = text(node, "dateFormat");
        format.trueText = text(node, "trueText", format.trueText);
        format.falseText = text(node, "falseText", format.falseText);
    }

    ReportObject readObject(const pugi::xml_node &node)
    {
        ReportObject object;
        const QString tag = qs(node.name());
        object.name = text(node, "name");
        const QString item = describe(node);
        static const QHash<QString, ObjectKind> objectKinds = {
            {QStringLiteral("text"), ObjectKind::Text},
            {QStringLiteral("field"), ObjectKind::Field},
            {QStringLiteral("special"), ObjectKind::Special},
            {QStringLiteral("summary"), ObjectKind::Summary},
            {QStringLiteral("line"), ObjectKind::Line},
            {QStringLiteral("box"), ObjectKind::Box},
            {QStringLiteral("image"), ObjectKind::Image},
        };
        if (!objectKinds.contains(tag))
            fail(item, QStringLiteral("objet inconnu"));
        object.kind = objectKinds.value(tag);
        const auto textAttributes = {"name",       "x",     "y",      "width", "height", "suppress",
                                     "suppressIf", "font",  "size",   "bold",  "italic", "underline",
                                     "color",      "align", "valign", "wrap",  "canGrow"};
        const auto formatAttributes = {"decimals",   "thousands", "blankWhenZero",
                                       "dateFormat", "trueText",  "falseText"};
        auto allow = [&](std::initializer_list<const char *> extra, bool withText, bool withFormat) {
            std::vector<const char *> names;
            if (withText)
                names.insert(names.end(), textAttributes.begin(), textAttributes.end());
            else
                names.insert(names.end(), {"name", "x", "y", "width", "height", "suppress", "suppressIf"});
            if (withFormat)
                names.insert(names.end(), formatAttributes.begin(), formatAttributes.end());
            names.insert(names.end(), extra.begin(), extra.end());
            for (const pugi::xml_attribute &attribute : node.attributes()) {
                bool known = false;
                for (const char *name : names)
                    known = known || qstrcmp(name, attribute.name()) == 0;
                if (!known)
                    fail(item, QStringLiteral("attribut inconnu %1").arg(qs(attribute.name())));
            }
        };
        switch (object.kind) {
        case ObjectKind::Text:
            allow({"translate"}, true, false);
            object.text = qs(node.child_value());
            object.translate = flag(node, "translate", true);
            break;
        case ObjectKind::Field:
            allow({"value"}, true, true);
            object.text = formula(required(node, "value"), item);
            break;
        case ObjectKind::Special: {
            allow({"kind", "text", "translate"}, true, true);
            static const QHash<QString, SpecialField> specials = {
                {QStringLiteral("pageNumber"), SpecialField::PageNumber},
                {QStringLiteral("pageCount"), SpecialField::PageCount},
                {QStringLiteral("pageNofM"), SpecialField::PageNofM},
                {QStringLiteral("printDate"), SpecialField::PrintDate},
                {QStringLiteral("printTime"), SpecialField::PrintTime},
                {QStringLiteral("recordNumber"), SpecialField::RecordNumber},
            };
            if (!node.attribute("kind"))
                fail(item, QStringLiteral("l'attribut kind est obligatoire"));
            object.special = choice(node, "kind", specials, SpecialField::PageNumber);
            const QString fallback = object.special == SpecialField::PageNofM
                                         ? QStringLiteral("Page %1 of %2")
                                         : QStringLiteral("%1");
            object.text = text(node, "text", fallback);
            object.translate = flag(node, "translate", true);
            break;
        }
        case ObjectKind::Summary: {
            allow({"function", "value", "group"}, true, true);
            static const QHash<QString, SummaryFunction> functions = {
                {QStringLiteral("sum"), SummaryFunction::Sum},
                {QStringLiteral("count"), SummaryFunction::Count},
                {QStringLiteral("minimum"), SummaryFunction::Minimum},
                {QStringLiteral("maximum"), SummaryFunction::Maximum},
                {QStringLiteral("average"), SummaryFunction::Average},
            };
            if (!node.attribute("function"))
                fail(item, QStringLiteral("l'attribut function est obligatoire"));
            object.function = choice(node, "function", functions, SummaryFunction::Sum);
            object.text = formula(required(node, "value"), item);
            object.group = text(node, "group");
            if (!object.group.isEmpty() && object.group.compare(u"report", Qt::CaseInsensitive) != 0 &&
                m_layout.groupIndex(object.group) < 0)
                fail(item, QStringLiteral("groupe inconnu %1").arg(object.group));
            break;
        }
        case ObjectKind::Line:
            allow({"x1", "y1", "x2", "y2", "thickness", "color"}, false, false);
            object.line =
                QLineF(length(node, "x1"), length(node, "y1"), length(node, "x2"), length(node, "y2"));
            object.thickness = length(node, "thickness", object.thickness);
            object.lineColor = color(node, "color", Qt::black);
            break;
        case ObjectKind::Box:
            allow({"thickness", "color", "fill"}, false, false);
            object.thickness = length(node, "thickness", object.thickness);
            object.lineColor = color(node, "color", Qt::black);
            object.fillColor = color(node, "fill", QColor());
            break;
        case ObjectKind::Image:
            allow({"file", "keepAspect"}, false, false);
            object.text = required(node, "file");
            object.keepAspect = flag(node, "keepAspect", true);
            break;
        }
        if (object.kind != ObjectKind::Line)
            object.rect =
                QRectF(length(node, "x"), length(node, "y"), length(node, "width"), length(node, "height"));
        if (object.kind != ObjectKind::Line && (object.rect.width() <= 0 || object.rect.height() <= 0))
            fail(item, QStringLiteral("la largeur et la hauteur doivent être supérieures à 0"));
        readStyle(node, object);
        readFormat(node, object);
        object.suppress = flag(node, "suppress");
        object.suppressIf = formula(text(node, "suppressIf"), item + QStringLiteral(" suppressIf"));
        return object;
    }

    // Each table after the first is reached from an earlier one by its links.
    void checkLinks() const
    {
        for (int t = 1; t < m_layout.tables.size(); ++t) {
            bool linked = false;
            for (const ReportLink &link : m_layout.links) {
                const int from = m_layout.tableIndex(link.fromTable), to = m_layout.tableIndex(link.toTable);
                linked = linked || (from == t && to < t) || (to == t && from < t);
            }
            if (!linked)
                fail(QStringLiteral("table %1").arg(m_layout.tables[t].alias),
                     QStringLiteral("aucun lien ne la joint à une table déclarée avant elle"));
        }
    }

    ReportLayout &m_layout;
    QString m_context; // the section whose objects are being read
};

ReportLayout parse(const pugi::xml_document &document, ReportLayout layout)
{
    Reader(layout).read(document);
    return layout;
}

} // namespace

ReportLayout ReportLayout::load(const QString &fileName)
{
    ReportLayout layout;
    layout.fileName = fileName;
    const QFileInfo info(fileName);
    layout.folder = info.absolutePath();
    layout.name = info.fileName();
    if (layout.name.endsWith(QStringLiteral(".rpt.xml"), Qt::CaseInsensitive))
        layout.name.chop(8);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(layout.name, fileName,
                          QStringLiteral("impossible de lire le fichier : %1").arg(file.errorString()));
    if (file.size() > maxLayoutFileSize)
        throw ReportError(layout.name, fileName,
                          QStringLiteral("le fichier dépasse %1 Mo").arg(maxLayoutFileSize >> 20));
    const QByteArray data = file.readAll();
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(data.constData(), size_t(data.size()));
    if (!result)
        throw ReportError(layout.name, fileName,
                          QStringLiteral("ce n'est pas un fichier de modèle : %1 à l'octet %2")
                              .arg(qs(result.description()))
                              .arg(result.offset));
    return parse(document, layout);
}

ReportLayout ReportLayout::fromXml(const QString &xml, const QString &name, const QString &folder)
{
    ReportLayout layout;
    layout.name = name;
    layout.folder = folder;
    const QByteArray data = xml.toUtf8();
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(data.constData(), size_t(data.size()));
    if (!result)
        throw ReportError(name, QString(),
                          QStringLiteral("ce n'est pas un modèle : %1 à l'octet %2")
                              .arg(qs(result.description()))
                              .arg(result.offset));
    return parse(document, layout);
}

QString layoutPath(const QString &folder, const QString &reportName)
{
    QString base = QFileInfo(reportName).fileName();
    if (base.endsWith(QStringLiteral(".rpt.xml"), Qt::CaseInsensitive))
        base.chop(8);
    else if (base.endsWith(QStringLiteral(".rpt"), Qt::CaseInsensitive))
        base.chop(4);
    const QString wanted = base + QStringLiteral(".rpt.xml");
    const QDir dir(folder);
    if (dir.exists(wanted))
        return dir.filePath(wanted);
    const QStringList names = dir.entryList({QStringLiteral("*.xml")}, QDir::Files);
    for (const QString &name : names)
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return dir.filePath(wanted);
}

} // namespace report
