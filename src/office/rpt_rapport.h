#pragma once

#include "office/rpt_requete.h"
#include "report/report.h"

#include <QString>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace office {

// The report window's work without the window: the layout opened, translated, pointed at its
// data and given the request's formulas, selection and sort, then printed.

// Installation setting naming the folder of the report layouts (NAME.rpt.xml). A relative
// path is taken in the family folder; default: the family folder's "templates/reports".
inline constexpr auto cleDossierModelesRpt = "Dossiers/ModelesRpt";
// The layouts folder, with its final "/".
QString dossierModelesRpt();

// The double-quoted literals of a formula text, each replaced by its translation when it has
// one: only the literal token itself changes, never other text of the formula that happens to
// hold the same characters. A doubled quote inside a literal is part of it; literals between
// single quotes, {field} and {@formula} references and // comments stay as written. A literal
// that is never closed ends the scan: the rest of the text stays as written.
QString traduireLitteraux(const QString &formula, const std::function<QString(const QString &)> &traduire);

// Translates the layout through TRAD: the text objects (those marked translate) get their
// translation as stored and, when a translation font is set, that font; the double-quoted
// literals of the named formulas get their translation.
void traduireRapport(report::Report &report);

// Location keys of the layouts' tables and the run's open databases they read by default:
// "appli" (Db_Appli), "local" (Db_Loc), "stock", "planning", "devis", "achats",
// "encaissement". A key whose database is not open is left unset (the report then says so).
void localiserRapport(report::Report &report);

// The data of a database path of the request (folder followed by file): the run's open
// database with that path, or else that database opened read-only for the report (the source
// owns it). Throws db::DbError when it cannot be opened.
std::shared_ptr<report::DataSource> sourceDeBase(const QString &path);

// Applies the request: database paths by table name (every table of exactly that name) or by
// position, formula texts by name (the first formula of exactly that name) or by position,
// the selection when given, the sort fields found. Names and positions the layout lacks are
// ignored. A database that cannot be opened throws report::ReportError naming the layout.
void appliquerRequete(report::Report &report, const RequeteRpt &r);

// Opens the layout r.Rpt_Fichier of the layouts folder, points its locations at the run's
// databases, translates it and applies the request. Throws report::ReportError.
report::Report preparerRapport(const RequeteRpt &r);

// The printer of the report window: the default printer, unless a test or an installation
// hands another (a PDF file printer, for instance).
std::unique_ptr<QPrinter> nouvelleImprimante();
void setFabriqueImprimante(std::function<std::unique_ptr<QPrinter>()> fabrique);

// Prints the report on the printer of nouvelleImprimante(), after the print dialog when
// `avecChoix`. False when the user cancelled the dialog; failures throw report::ReportError.
bool imprimerRapport(report::Report &report, bool avecChoix, QWidget *parent = nullptr);

} // namespace office
