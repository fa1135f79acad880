#include "office/rpt_rapport.h"

#include "core/context.h"
#include "core/reglages.h"
#include "core/routing.h"
#include "core/trad.h"
#include "db/database.h"
#include "report/databasesource.h"
#include "ui/documents.h"

#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <utility>

namespace office {

QString dossierModelesRpt()
{
    QString folder = core::reglage(QString::fromLatin1(cleDossierModelesRpt)).toString().trimmed();
    if (folder.isEmpty())
        folder = QStringLiteral("templates/reports");
    if (QDir::isRelativePath(folder))
        folder = core::repertFamille() + folder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString traduireLitteraux(const QString &formula, const std::function<QString(const QString &)> &traduire)
{
    QString out;
    out.reserve(formula.size());
    const qsizetype n = formula.size();
    qsizetype i = 0;
    // Copies formula[from, to) as it stands.
    const auto copy = [&](qsizetype from, qsizetype to) { out += QStringView(formula).mid(from, to - from); };
    while (i < n) {
        const QChar c = formula.at(i);
        if (c == u'/' && i + 1 < n && formula.at(i + 1) == u'/') {
            qsizetype end = formula.indexOf(u'\n', i);
            end = end < 0 ? n : end;
            copy(i, end);
            i = end;
        } else if (c == u'{') {
            qsizetype end = formula.indexOf(u'}', i);
            end = end < 0 ? n : end + 1;
            copy(i, end);
            i = end;
        } else if (c == u'\'' || c == u'"') {
            // A literal: up to the next lone delimiter, a doubled one standing for itself.
            QString content;
            qsizetype j = i + 1;
            bool closed = false;
            while (j < n) {
                if (formula.at(j) == c) {
                    if (j + 1 < n && formula.at(j + 1) == c) {
                        content += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                content += formula.at(j);
                ++j;
            }
            if (!closed) {
                copy(i, n);
                break;
            }
            const QString translated = c == u'"' && !content.isEmpty() ? traduire(content) : content;
            if (translated == content) {
                copy(i, j + 1);
            } else {
                out += u'"';
                out += QString(translated).replace(u'"', QStringLiteral("\"\""));
                out += u'"';
            }
            i = j + 1;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

void traduireRapport(report::Report &report)
{
    const core::Context &c = core::ctx();
    report::ReportLayout &layout = report.layout();
    for (report::ReportSection &section : layout.sections) {
        for (report::ReportObject &object : section.objects) {
            if (object.kind != report::ObjectKind::Text)
                continue;
            // Without a translation font the layout keeps its own.
            if (!c.Trad_Font.isEmpty())
                object.style.fontFamily = c.Trad_Font;
            if (object.translate)
                object.text = core::TRAD(object.text, core::TradMode::Brut);
        }
    }
    const auto traduire = [](const QString &text) { return core::TRAD(text); };
    for (report::ReportFormula &formula : layout.formulas)
        if (formula.text.contains(u'"'))
            formula.text = traduireLitteraux(formula.text, traduire);
}

void localiserRapport(report::Report &report)
{
    core::Context &c = core::ctx();
    const std::pair<const char *, db::Database *> keys[] = {
        {"appli", c.Db_Appli.get()},
        {"local", c.Db_Loc.get()},
        {"stock", c.Db_Stock.get()},
        {"planning", c.Db_Planning.get()},
        {"devis", c.Db_Devis.get()},
        {"achats", c.Db_Achats.get()},
        {"encaissement", c.Db_Encaissement.get()},
    };
    for (const auto &[key, database] : keys)
        if (database && database->isOpen())
            report.setLocation(QString::fromLatin1(key), *database);
}

namespace {

bool memeBase(const db::Database &database, const QString &path)
{
    if (QString(database.folder() + database.fileName()).compare(path, Qt::CaseInsensitive) == 0)
        return true;
    if (database.engine() != db::Engine::SQLite)
        return false;
    const QString mine = QFileInfo(database.path()).canonicalFilePath();
    return !mine.isEmpty() && mine == QFileInfo(path).canonicalFilePath();
}

} // namespace

std::shared_ptr<report::DataSource> sourceDeBase(const QString &path)
{
    for (db::Database *database : core::ctx().openedOrder())
        if (database && database->isOpen() && memeBase(*database, path))
            return std::make_shared<report::DatabaseSource>(*database);
    // Folder and file: a server folder ends at the separator before the schema name.
    const qsizetype cut = qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
    auto opened = db::Database::open(path.left(cut), path.mid(cut), db::OpenMode::ReadOnly);
    return std::make_shared<report::DatabaseSource>(std::move(opened));
}

void appliquerRequete(report::Report &report, const RequeteRpt &r)
{
    const report::ReportLayout &layout = std::as_const(report).layout();
    const auto source = [&](int i) {
        try {
            return sourceDeBase(r.Rpt_Base(i));
        } catch (const std::exception &e) {
            const auto *dbe = dynamic_cast<const db::DbError *>(&e);
            throw report::ReportError(layout.name,
                                      QStringLiteral("Rpt_Base(%1) %2").arg(i).arg(r.Rpt_Base(i)),
                                      dbe ? dbe->description() : QString::fromUtf8(e.what()));
        }
    };
    for (int i = 1; i <= 6; ++i) {
        if (r.Rpt_Base(i).isEmpty())
            continue;
        const QString &table = r.Rpt_Table(i);
        if (!table.isEmpty()) {
            // Only a path that some table takes is opened.
            const bool used = std::any_of(layout.tables.cbegin(), layout.tables.cend(),
                                          [&](const report::ReportTable &t) { return t.name == table; });
            if (used)
                report.setTableSource(table, source(i));
        } else if (i <= layout.tables.size()) {
            report.setTableSource(i - 1, source(i));
        }
    }
    for (int i = 1; i <= 60; ++i) {
        const QString &value = r.Rpt_Valeur(i);
        if (value.isEmpty())
            continue;
        if (!r.Rpt_Formule(i).isEmpty())
            report.setFormula(r.Rpt_Formule(i), value);
        else
            report.setFormula(i - 1, value);
    }
    if (!r.Rpt_Selection.isEmpty())
        report.setSelection(r.Rpt_Selection);
    for (int k = 1; k <= 6; ++k)
        if (!r.Rpt_Tri(k).isEmpty())
            report.addSortField(r.Rpt_Tri(k), report::SortOrder::Ascending);
}

report::Report preparerRapport(const RequeteRpt &r)
{
    report::Report report = report::Report::load(report::layoutPath(dossierModelesRpt(), r.Rpt_Fichier));
    localiserRapport(report);
    traduireRapport(report);
    appliquerRequete(report, r);
    return report;
}

namespace {

// The printer maker handed for this run, if any.
struct FabriqueImprimante {
    std::function<std::unique_ptr<QPrinter>()> f;
};

std::function<std::unique_ptr<QPrinter>()> &fabrique()
{
    return core::ctx().state<FabriqueImprimante>().f;
}

} // namespace

std::unique_ptr<QPrinter> nouvelleImprimante()
{
    if (fabrique())
        return fabrique()();
    return std::make_unique<QPrinter>(QPrinter::HighResolution);
}

void setFabriqueImprimante(std::function<std::unique_ptr<QPrinter>()> f)
{
    fabrique() = std::move(f);
}

bool imprimerRapport(report::Report &report, bool avecChoix, QWidget *parent)
{
    std::unique_ptr<QPrinter> printer = nouvelleImprimante();
    report.setupPrinter(printer.get());
    if (avecChoix) {
        QPrintDialog dialog(printer.get(), parent);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setMinMax(1, qMax(1, report.pageCount()));
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    report.print(printer.get());
    return true;
}

} // namespace office
