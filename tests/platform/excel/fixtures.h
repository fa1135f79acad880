#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

namespace fixtures {

// A zip file of these parts, in this order.
void writeZip(const QString &path, const QList<std::pair<QString, QByteArray>> &parts);
// One part of a zip file; empty when it has no such part.
QByteArray zipPart(const QString &path, const QString &name);
bool zipHasPart(const QString &path, const QString &name);

enum class TemplateKind { Template, MacroTemplate };

// A calculation template as the spreadsheet program saves one. Sheet "Calcul" (active):
//   A1 "Calcul de l'affaire" (formatted runs), merged A1:D1
//   A3 "N° affaire"  B3 empty, bold      NUMAFF = Calcul!$B$3
//   A4 "Client" (inline string)  B4 empty, bold   CLIRS = Calcul!$B$4
//   A5 "Quantité"  B5 1  C5 =B5*2 (cached 2)      QTEVEH = Calcul!$B$5
//   B6 empty, bold (row 6 is 20 points high)      DATCREA = Calcul!$B$6
//   row 8: B8 "CODART" C8 "QTE" D8 "LIBART1", each cell named after its text
//   row 9: A9 "#" B9 "ART001" C9 2 D9 "Tôle inox 2 mm" E9 =C9*TAUX (90) F9 =C9+1 shared with F10 (3)
//   row 10: B10 ="MO*"&"SOUD" (cached text) C10 1.5 D10 TRUE E10 =1/0 (#DIV/0!) F10 (2.5)
//   ZONE = Calcul!$E$3:$F$4; a print area local to the sheet; CONSTANTE = 0.2 (no cells).
// Sheet "Tarifs d'atelier": A2 "Tarif horaire", B2 45 (TAUX). A calculation chain and
// document properties. The macro kind adds a macro project.
void writeCalculationTemplate(const QString &path, TemplateKind kind = TemplateKind::Template);
// The parts of that template, in the order written.
QList<std::pair<QString, QByteArray>> calculationTemplateParts(TemplateKind kind = TemplateKind::Template);

} // namespace fixtures

namespace fixtures {

// How a program stored the check boxes of a sheet.
enum class BoxStyle {
    Excel,       // controls list with names, properties parts, legacy drawing named by shape id
    LibreOffice, // names in the drawing part only, the state in the properties parts only
    LegacyOnly,  // the legacy drawing alone (older files)
};

// A calculation template (.xltx) whose sheet "Calcul" has check boxes. Names CODART B8,
// QTE C8, LIBART1 D8. Rows: 9 "#" ART001 2 "Tôle" E9 =C9*10 (20); 10 ART002 3, G10 TRUE;
// 11 "MO*SOUD" 1.5. Boxes: CHK_010 linked to $G$10 and checked; CHK_011 not linked, not
// checked; and an ActiveX control "CHK_012", which is no form control.
void writeCheckBoxTemplate(const QString &path, BoxStyle style = BoxStyle::Excel);

} // namespace fixtures
