#include "jobs/faffsuppr.h"

#include "core/rights.h"
#include "db/sqlquote.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "jobs/faff.h"
#include "ui/focus.h"

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "db/attachments.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "stock/ouvrestock.h"
#include "stock/reservation.h"
#include "core/valeurs.h"

#include <QList>
#include <cmath>
#include <optional>

namespace jobs {

namespace {

bool present(const QString &dossier, const std::unique_ptr<db::Database> &base)
{
    return !dossier.isEmpty() && base && base->isOpen();
}

bool tableExiste(db::Database &base, const QString &table)
{
    return base.tableDefs().exists(table);
}

} // namespace

namespace {

// One check of the deletion: a condition on one database that refuses when a row meets it.
struct Controle {
    db::Database *base;
    QString table;
    QString condition; // on the table's rows, with '?' placeholders
    QVariantList valeurs;
    RefusSuppression refus;
};

// The checks of the modules present, in the order of their refusals.
QList<Controle> controles(const QString &numAff)
{
    core::Context &c = core::ctx();
    const QString numero = numAff.trimmed();
    QList<Controle> liste;
    liste.append({c.Db_Appli.get(),
                  QStringLiteral("TFAC"),
                  QStringLiteral("TFAC_NumAff = ?"),
                  {numAff},
                  RefusSuppression::Prefacturee});
    if (present(c.Rep_Planning, c.Db_Planning)) {
        // The recorded hours of the job itself, by their trimmed number (texts ignore case).
        // SQLite finds them through the index on the number: the values that begin with it
        // (blanks after it) and those that begin with a blank. The server has an index on the
        // trimmed number itself.
        const QString fin =
            c.Db_Planning->engine() == db::Engine::SQLite ? db::prefixRangeEnd(numero, true) : QString();
        Controle heures{c.Db_Planning.get(),
                        QStringLiteral("THEU"),
                        QStringLiteral("UPPER(TRIM(THEU_NumAff)) = ? AND THEU_NbrHRea <> 0"),
                        {numero.toUpper()},
                        RefusSuppression::Temps};
        if (!numero.isEmpty() && !fin.isEmpty()) {
            heures.condition.prepend(
                QStringLiteral("(THEU_NumAff >= ? AND THEU_NumAff < ? OR THEU_NumAff < '!') AND "));
            heures.valeurs = QVariantList{numero, fin} + heures.valeurs;
        }
        liste.append(heures);
    }
    if (present(c.Rep_Stock, c.Db_Stock) && !numero.isEmpty()) {
        // One total per imputation of the job and of its units; any total not 0 refuses. The
        // imputations that begin with the number are read as a range of the index on imputation
        // 1: on SQLite that index compares the texts as the range does; on the server the range
        // compares their bytes, as the index the catalogue makes there does (under the server's
        // collation they need not lie together). The prefix itself decides.
        const bool sqlite = c.Db_Stock->engine() == db::Engine::SQLite;
        const QString fin = db::prefixRangeEnd(numero, sqlite);
        const QString imp =
            sqlite ? QStringLiteral("TMVTS_IMP1") : QStringLiteral("CAST(TMVTS_IMP1 AS TEXT) COLLATE \"C\"");
        QString sous = QStringLiteral("SUBSTR(TMVTS_IMP1, 1, ?) = ?");
        QVariantList valeurs{int(numero.size()), numero};
        if (!fin.isEmpty()) {
            sous = QStringLiteral("%1 >= ? AND %1 < ? AND ").arg(imp) + sous;
            valeurs = QVariantList{numero, fin} + valeurs;
        }
        liste.append({c.Db_Stock.get(), QStringLiteral("TMVTS"),
                      sous + QStringLiteral(" GROUP BY TMVTS_IMP1 HAVING ABS(SUM(TMVTS_QTE)) > 0.0000001"),
                      valeurs, RefusSuppression::Stock});
    }
    if (present(c.Rep_Achats, c.Db_Achats) && tableExiste(*c.Db_Achats, QStringLiteral("TCMD")))
        liste.append({c.Db_Achats.get(),
                      QStringLiteral("TCMD"),
                      QStringLiteral("TCMD_NumAff = ?"),
                      {numAff},
                      RefusSuppression::Commandes});
    return liste;
}

// Whether every check's database is a schema of the server database of `base`, so that one
// statement reaches them all.
bool memeServeur(db::Database &base, const QList<Controle> &liste)
{
    if (base.engine() != db::Engine::PostgreSQL)
        return false;
    for (const Controle &k : liste) {
        if (k.base->engine() != db::Engine::PostgreSQL || k.base->folder() != base.folder())
            return false;
    }
    return true;
}

} // namespace

RefusSuppression controleSuppression(const QString &numAff, const QString &numFactAffiche)
{
    if (!numFactAffiche.trimmed().isEmpty())
        return RefusSuppression::Facturee;
    const QList<Controle> liste = controles(numAff);
    db::Database &base = *core::ctx().Db_Appli;
    if (memeServeur(base, liste)) {
        // On the server, one round trip: the first check met gives its refusal (a CASE takes
        // its branches in order and runs no later one).
        db::Attachments attaches(base);
        QString cas;
        QVariantList valeurs;
        int n = 0;
        for (const Controle &k : liste) {
            const QString prefixe = attaches.attach(*k.base, QStringLiteral("JOBCTL%1").arg(++n));
            cas += QStringLiteral(" WHEN EXISTS (SELECT 1 FROM %1%2 WHERE %3) THEN %4")
                       .arg(prefixe, k.table, k.condition)
                       .arg(int(k.refus));
            valeurs += k.valeurs;
        }
        const int refus = base.scalar(QStringLiteral("SELECT CASE") + cas +
                                          QStringLiteral(" ELSE %1 END").arg(int(RefusSuppression::Aucun)),
                                      valeurs)
                              .toInt();
        return RefusSuppression(refus);
    }
    for (const Controle &k : liste) {
        if (k.base
                ->scalar(
                    QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2)").arg(k.table, k.condition),
                    k.valeurs)
                .toBool())
            return k.refus;
    }
    return RefusSuppression::Aucun;
}

QString messageSuppression(RefusSuppression refus)
{
    using core::TRAD;
    const QString impossible =
        QStringLiteral("\r\n") + TRAD(QStringLiteral("Suppression de cette affaire impossible."));
    switch (refus) {
    case RefusSuppression::Aucun:
        return QString();
    case RefusSuppression::Facturee:
        return TRAD(QStringLiteral("Affaire déjà facturée,  suppression impossible"));
    case RefusSuppression::Prefacturee:
        return TRAD(QStringLiteral("Affaire déjà préfacturée,  suppression impossible"));
    case RefusSuppression::Temps:
        return TRAD(QStringLiteral("Des temps ont été saisis pour cette affaire.")) + impossible;
    case RefusSuppression::Stock:
        return TRAD(QStringLiteral("Cette affaire a modifié la position des stocks.")) + impossible;
    case RefusSuppression::Commandes:
        return TRAD(QStringLiteral("Des commandes aux fournisseurs ont été passées pour cette affaire.")) +
               impossible;
    }
    return QString();
}

void supprimerAffaire(const QString &numAff, int quantite)
{
    core::Context &c = core::ctx();
    const bool stock = present(c.Rep_Stock, c.Db_Stock) && stock::ouvre_stock() && c.Rs_TARTI;
    const bool planning = present(c.Rep_Planning, c.Db_Planning);
    const bool achats =
        present(c.Rep_Achats, c.Db_Achats) && tableExiste(*c.Db_Achats, QStringLiteral("TDEM"));
    // The stock engine writes through the stock database: the deletion runs there when it can.
    db::Database &base = stock ? *c.Db_Stock : *c.Db_Appli;
    db::Attachments attaches(base);
    const QString appli = attaches.attach(*c.Db_Appli, QStringLiteral("JOBAPPLI"));
    const QString plan = planning ? attaches.attach(*c.Db_Planning, QStringLiteral("JOBPLAN")) : QString();
    const QString achat = achats ? attaches.attach(*c.Db_Achats, QStringLiteral("JOBACHAT")) : QString();

    db::Transaction t(base);
    base.execute(QStringLiteral("DELETE FROM %1TAFF WHERE TAFF_Numaff = ?").arg(appli), {numAff});
    if (planning)
        base.execute(QStringLiteral("DELETE FROM %1THEU WHERE UPPER(TRIM(THEU_NumAff)) = ?").arg(plan),
                     {numAff.trimmed().toUpper()});

    struct Ligne {
        QString codart;
        double quantite = 0;
    };
    QList<Ligne> liberer;
    bool lignes = false;
    {
        auto rs = base.openRecordset(
            QStringLiteral("SELECT TNOM_Codart, TNOM_DESTOCKE, TNOM_MultR, TNOM_Qte FROM %1TNOM WHERE "
                           "TNOM_NumAff = ?")
                .arg(appli),
            {numAff}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext()) {
            lignes = true;
            const double multR = rs->value(2).toDouble();
            double multiplicateur = 0;
            if (quantite == 1 &&
                rs->value(1).toString().trimmed().compare(QLatin1String("R"), Qt::CaseInsensitive) == 0)
                multiplicateur = 1;
            else if (quantite != 1 && multR != 0)
                multiplicateur = multR;
            if (multiplicateur != 0)
                liberer.append({rs->value(0).toString(),
                                core::Arrondi(0.0 - rs->value(3).toDouble() * multiplicateur, c.Stock_NBRDEC)});
        }
    }
    if (stock) {
        for (const Ligne &l : std::as_const(liberer)) {
            double q = l.quantite, disp = 0, res = 0;
            // An article missing from the stock says so and gives nothing back.
            if (stock::ST_res0(*c.Rs_TARTI, l.codart, q, disp, res) && q != 0)
                stock::ST_res_imput(l.codart, q, numAff);
        }
    }
    base.execute(QStringLiteral("DELETE FROM %1TNOM WHERE TNOM_NumAff = ?").arg(appli), {numAff});
    if (lignes && achats && c.Db_Achats->tableDefs().table(QStringLiteral("TDEM")).columns.size() > 0) {
        bool emploi = false;
        for (const db::ColumnDef &col : c.Db_Achats->tableDefs().table(QStringLiteral("TDEM")).columns)
            emploi = emploi || col.name.compare(QLatin1String("TDEM_Emploi"), Qt::CaseInsensitive) == 0;
        if (emploi)
            base.execute(QStringLiteral("DELETE FROM %1TDEM WHERE TDEM_Emploi = ?").arg(achat), {numAff});
    }
    if (tableExiste(*c.Db_Appli, QStringLiteral("TAFFGAM")))
        base.execute(QStringLiteral("DELETE FROM %1TAFFGAM WHERE TGAM_NUMAFF = ?").arg(appli), {numAff});
    t.commit();
}

// --- The window's button

void FAFF::Cmd_Delete_Click()
{
    try {
        Enreg_En_Cours = false;
        if (!core::Ecriture_Autorisee(this))
            return;
        if (Mode_Ajout) {
            forms::beep();
            ui::Donner_Focus(BXC_EtatAff);
            return;
        }
        if (listeVide()) {
            forms::beep();
            ui::Donner_Focus(Cmd_ADD);
            return;
        }
        // On the list page the record shows the job of the current row first, so that the
        // checks read the job deleted.
        if (SST_Onglet->tab() == 0)
            INIT_DETAIL_FICHE();
        const QString numero = CTX_AFF_Numaff->text();
        const std::optional<double> q = forms::parseNumber(CTX_TAFF_QTE->text().trimmed());
        const int quantite = q ? int(std::floor(*q)) : 0;
        Focus_Onglet(SST_Onglet->tab());
        const RefusSuppression refus = controleSuppression(numero, CTX_NumFact->text());
        if (refus != RefusSuppression::Aucun) {
            forms::messageBox(messageSuppression(refus));
            return;
        }
        if (forms::messageBox(core::TRAD(QStringLiteral("Confirmer la suppression")),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes)
            return;
        try {
            supprimerAffaire(numero, quantite);
        } catch (const std::exception &) {
            piege("cmd_delete_click");
            return;
        }
        DBD_AFF->cancelUpdate();
        DBD_AFF->refresh();
        if (listeVide()) {
            Cmd_ADD_Click();
        } else {
            DBD_AFF->moveFirst();
            INIT_DETAIL_FICHE();
        }
        Focus_Onglet(SST_Onglet->tab());
    } catch (const std::exception &) {
        piege("cmd_delete_click");
    }
}

} // namespace jobs
