#pragma once

#include <QColor>
#include <QLineF>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>

namespace report {

// The model of one report layout, as read from its XML file (docs/report-layout.md).
// Geometry is in millimetres; an object's position is relative to the top left corner of
// its section. Every member is open to change before the layout is rendered: the report
// window, for instance, sets the font of the text objects.

enum class SectionKind {
    ReportHeader,
    PageHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    PageFooter,
    ReportFooter
};
enum class SortOrder { Ascending, Descending };
enum class JoinType { Inner, Left };
enum class ObjectKind { Text, Field, Special, Summary, Line, Box, Image };
enum class SpecialField { PageNumber, PageCount, PageNofM, PrintDate, PrintTime, RecordNumber };
enum class SummaryFunction { Sum, Count, Minimum, Maximum, Average };

struct TextStyle {
    QString fontFamily;  // empty: the layout's
    double fontSize = 0; // points; 0: the layout's
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wrap = false;    // break lines at the object's width
    bool canGrow = false; // wrap, and make the section taller when the text needs it
};

struct ValueFormat {
    int decimals = -1; // -1: as many as the number needs
    bool thousands = false;
    bool blankWhenZero = false;
    QString dateFormat; // Qt date format; empty: dd/MM/yyyy
    QString trueText = QStringLiteral("True");
    QString falseText = QStringLiteral("False");
};

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QString name; // optional; names the object in messages
    QRectF rect;  // position and size in its section
    QLineF line;  // Line: from (x1, y1) to (x2, y2)
    // Text: the literal; Field: the formula shown; Summary: the formula summarised;
    // Special: the pattern ("Page %1 of %2"); Image: the file, relative to the layout's folder.
    QString text;
    bool translate = true; // Text and Special: passed through the report's translator
    SpecialField special = SpecialField::PageNumber;
    SummaryFunction function = SummaryFunction::Sum;
    QString group; // Summary: the group summarised; empty: the section's group, else the report
    TextStyle style;
    ValueFormat format;
    double thickness = 0.2; // Line, Box: pen width in millimetres (0: no border)
    QColor lineColor = Qt::black;
    QColor fillColor;       // Box: invalid for no fill
    bool keepAspect = true; // Image
    bool suppress = false;
    QString suppressIf; // formula: the object is not drawn when it is true
};

struct ReportSection {
    SectionKind kind = SectionKind::Detail;
    QString group; // GroupHeader, GroupFooter: the group's name
    QString name;  // optional; names the section in messages
    double height = 0;
    bool suppress = false;
    QString suppressIf; // formula: the section is left out when it is true
    bool newPageBefore = false;
    bool newPageAfter = false;
    QList<ReportObject> objects;
};

struct ReportGroup {
    QString name;
    QString by; // formula, usually a {TABLE.FIELD}
    SortOrder order = SortOrder::Ascending;
    bool repeatHeader = false; // print the group header again at the top of each new page
};

struct ReportTable {
    QString alias;    // the name formulas use, {ALIAS.FIELD}; the table's name by default
    QString name;     // the table's name in its database
    QString location; // key of the data source the caller gives
};

struct ReportLink {
    QString fromTable; // aliases
    QString fromField;
    QString toTable;
    QString toField;
    JoinType join = JoinType::Inner;
};

struct ReportFormula {
    QString name; // without braces and at-sign
    QString text;
};

struct ReportSort {
    QString by; // formula
    SortOrder order = SortOrder::Ascending;
};

struct PageSetup {
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins = QMarginsF(10, 10, 10, 10); // millimetres

    QSizeF paperSize() const; // millimetres, oriented
};

class ReportLayout
{
public:
    // Reads a layout file; throws ReportError naming the file and the faulty element.
    static ReportLayout load(const QString &fileName);
    // Reads a layout from XML text; `folder` is where relative image files are found.
    static ReportLayout fromXml(const QString &xml, const QString &name = {}, const QString &folder = {});

    QString name; // the root's name, else the file's base name
    QString fileName;
    QString folder;
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 9;
    PageSetup page;
    QList<ReportTable> tables;
    QList<ReportLink> links;
    QList<ReportFormula> formulas;
    QString selection;
    QList<ReportSort> sorts;
    QList<ReportGroup> groups;
    QList<ReportSection> sections;

    int tableIndex(const QString &alias) const;  // without regard to case; -1 when absent
    int groupIndex(const QString &name) const;   // without regard to case; -1 when absent
    int formulaIndex(const QString &name) const; // without regard to case; -1 when absent
};

// The layout file for a report name as the callers give it ("IMPTVA.RPT", "IMPCVDOS2.rpt" or
// "IMPTVA"): the folder's file "<base>.rpt.xml", found without regard to case when the exact
// name is absent. Returns the path to use (the exact name when no file matches).
QString layoutPath(const QString &folder, const QString &reportName);

} // namespace report
