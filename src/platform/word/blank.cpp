// The package of a blank document: one empty paragraph on an A4 page, a "Normal" style.

#include "word/blank_p.h"

#include "word/package_p.h"

namespace word::detail {

QByteArray blankDocument()
{
    static const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    const QByteArray w = ns::w;
    const QByteArray r = ns::r;
    QByteArray types =
        decl + "<Types xmlns=\"" + ns::contentTypes +
        "\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"" +
        ctype::docxMain +
        "\"/>"
        "<Override PartName=\"/word/styles.xml\" ContentType=\"" +
        ctype::styles +
        "\"/>"
        "<Override PartName=\"/word/settings.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
        "</Types>";
    QString error;
    Package build;
    build.setBytes(QStringLiteral("[Content_Types].xml"), types);
    build.setBytes(QStringLiteral("_rels/.rels"),
                   decl + "<Relationships xmlns=\"" + ns::rels + "\"><Relationship Id=\"rId1\" Type=\"" +
                       reltype::officeDocument + "\" Target=\"word/document.xml\"/></Relationships>");
    build.setBytes(QStringLiteral("word/_rels/document.xml.rels"), decl + "<Relationships xmlns=\"" +
                                                                       ns::rels +
                                                                       "\">"
                                                                       "<Relationship Id=\"rId1\" Type=\"" +
                                                                       reltype::styles +
                                                                       "\" Target=\"styles.xml\"/>"
                                                                       "<Relationship Id=\"rId2\" Type=\"" +
                                                                       reltype::settings +
                                                                       "\" Target=\"settings.xml\"/>"
                                                                       "</Relationships>");
    build.setBytes(QStringLiteral("word/document.xml"),
                   decl + "<w:document xmlns:w=\"" + w + "\" xmlns:r=\"" + r +
                       "\"><w:body><w:p/>"
                       "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                       "<w:pgMar w:top=\"1417\" w:right=\"1417\" w:bottom=\"1417\" w:left=\"1417\" "
                       "w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/>"
                       "</w:sectPr></w:body></w:document>");
    build.setBytes(
        QStringLiteral("word/styles.xml"),
        decl + "<w:styles xmlns:w=\"" + w +
            "\"><w:docDefaults><w:rPrDefault><w:rPr>"
            "<w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" w:cs=\"Times New Roman\"/>"
            "<w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/><w:lang w:val=\"fr-FR\"/></w:rPr></w:rPrDefault>"
            "<w:pPrDefault/></w:docDefaults>"
            "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
            "w:val=\"Normal\"/><w:qFormat/></w:style>"
            "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"DefaultParagraphFont\"><w:name "
            "w:val=\"Default Paragraph Font\"/><w:uiPriority w:val=\"1\"/><w:semiHidden/></w:style>"
            "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal "
            "Table\"/><w:semiHidden/>"
            "<w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblCellMar><w:top w:w=\"0\" "
            "w:type=\"dxa\"/><w:left w:w=\"108\" w:type=\"dxa\"/>"
            "<w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"108\" "
            "w:type=\"dxa\"/></w:tblCellMar></w:tblPr></w:style>"
            "</w:styles>");
    build.setBytes(QStringLiteral("word/settings.xml"),
                   decl + "<w:settings xmlns:w=\"" + w + "\"><w:defaultTabStop w:val=\"708\"/></w:settings>");
    return build.save(&error);
}

} // namespace word::detail
