// The standard job's order acknowledgement: the body from the job, the line table with its
// description rows, the totals and terms, the page headers, then the ".ARA" file.
#include "delivery/accusestd.h"
#include "delivery/accuse.h"
#include "delivery/tableaudoc.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/messages.h"
#include "invoicing/compofac.h"
#include "office/remplirsignets.h"
#include "reference/entetefac.h"
#include "reference/montantligne.h"
#include "ui/documents.h"
#include "ui/windows.h"
#include "word/range.h"
#include "word/selection.h"
#include "word/table.h"

#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>

namespace delivery {

using office::WordObject;

namespace {

bool nul(const db::Recordset &rs, const char *champ)
{
    return rs.eof() || rs.bof() || rs.isNull(QString::fromLatin1(champ));
}

QString texte(const db::Recordset &rs, const char *champ)
{
    return nul(rs, champ) ? QString() : office::texteChamp(rs.value(QString::fromLatin1(champ)));
}

double nombre(const db::Recordset &rs, const char *champ)
{
    return nul(rs, champ) ? 0.0 : rs.toDouble(QString::fromLatin1(champ));
}

QString jour(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString jourChamp(const db::Recordset &rs, const char *champ)
{
    return nul(rs, champ) ? QString() : jour(rs.toDate(QString::fromLatin1(champ)));
}

QString montant(double v, const char *motif)
{
    return core::Format_Nombre(v, QString::fromLatin1(motif));
}

// The descriptions of the lines' articles, by code in capitals, trimmed; none for an article the
// stock lacks or a Null description.
QHash<QString, QString> descriptions(const QList<LigneAccuseStd> &lignes)
{
    QHash<QString, QString> d;
    db::Database *stock = core::ctx().Db_Stock.get();
    if (!stock)
        return d;
    QStringList codes;
    for (const LigneAccuseStd &l : lignes)
        if (!l.codArt.isEmpty() && !codes.contains(l.codArt, Qt::CaseInsensitive))
            codes << l.codArt;
    // A hundred codes to a statement.
    for (qsizetype debut = 0; debut < codes.size(); debut += 100) {
        const QStringList lot = codes.mid(debut, 100);
        QVariantList params;
        for (const QString &c : lot)
            params << c;
        auto rs = stock->openRecordset(
            QStringLiteral("SELECT TARTI_CODART, TARTI_DESCR FROM TARTI WHERE "
                           "TARTI_CODART IN (") +
                QStringList(lot.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')'),
            params, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            d.insert(texte(*rs, "TARTI_CODART").toUpper(), texte(*rs, "TARTI_DESCR").trimmed());
    }
    return d;
}

// The quantity pattern of the stock's decimals.
QString motifQuantite()
{
    const int n = core::ctx().Stock_NBRDEC;
    return n <= 0 ? QStringLiteral("# ### ##0") : QStringLiteral("# ### ##0.") + QString(n, QLatin1Char('0'));
}

// The description rows, marked "(*)" in their first cell: the mark blanked, the row's height
// automatic and its cells fitted to their text. Rows above the first line row are not looked at.
void finirDescriptions(WordObject &word, const word::Table &table, int premier)
{
    office::GWORD &w = office::Obj_Word();
    for (int r = premier; r <= table.rowCount(); ++r) {
        const word::Cell c = table.cell(r, 1);
        if (c.range().text().trimmed() != QLatin1String("(*)"))
            continue;
        c.range().select();
        w.W_Insertion(word, QStringLiteral(" "));
        w.W_TableauSelectionnerLigne(word);
        w.W_TableauLargeurColonne(word);
    }
}

} // namespace

const QStringList &Signets_Lignes_AccuseStd()
{
    static const QStringList noms = {
        QStringLiteral("CODART"), QStringLiteral("LIBART"),     QStringLiteral("QTE"),
        QStringLiteral("UNITE"),  QStringLiteral("PUBRUT"),     QStringLiteral("PCREM"),
        QStringLiteral("PUNET"),  QStringLiteral("MTNET"),      QStringLiteral("MTBRUT"),
        QStringLiteral("MTREM"),  QStringLiteral("DATLIVRDET"), QStringLiteral("NUMCMDE"),
        QStringLiteral("QTELIVR")};
    return noms;
}

QList<LigneAccuseStd> Lire_Lignes_AccuseStd(db::Database &appli, const QString &numAff, bool livrees)
{
    QString sql =
        QStringLiteral("SELECT TAFS_DETAIL_CODART, TAFS_DETAIL_LibArt, TAFS_DETAIL_Unite, "
                       "TAFS_DETAIL_NumCmde, TAFS_DETAIL_QTE, TAFS_DETAIL_QTELIVR, TAFS_DETAIL_PUNIT, "
                       "TAFS_DETAIL_PCREMISE, TAFS_DETAIL_DatLivr FROM TAFS_DETAIL WHERE "
                       "TAFS_DETAIL_NUMAFF = ?");
    // A line never delivered is still to deliver.
    if (!livrees)
        sql += QStringLiteral(" AND TAFS_DETAIL_QTE > COALESCE(TAFS_DETAIL_QTELIVR, 0)");
    sql += QStringLiteral(" ORDER BY TAFS_DETAIL_NUMLIG");
    auto rs = appli.openRecordset(sql, {numAff}, db::OpenMode::ReadOnly);
    QList<LigneAccuseStd> lignes;
    for (; !rs->eof(); rs->moveNext()) {
        LigneAccuseStd l;
        l.codArt = texte(*rs, "TAFS_DETAIL_CODART");
        l.libArt = texte(*rs, "TAFS_DETAIL_LibArt");
        l.unite = texte(*rs, "TAFS_DETAIL_Unite");
        l.numCmde = texte(*rs, "TAFS_DETAIL_NumCmde");
        l.qte = nombre(*rs, "TAFS_DETAIL_QTE");
        l.qteLivr = nombre(*rs, "TAFS_DETAIL_QTELIVR");
        l.punit = nombre(*rs, "TAFS_DETAIL_PUNIT");
        l.pcRemise = nombre(*rs, "TAFS_DETAIL_PCREMISE");
        if (!nul(*rs, "TAFS_DETAIL_DatLivr"))
            l.datLivr = rs->toDate(QStringLiteral("TAFS_DETAIL_DatLivr"));
        lignes << l;
    }
    return lignes;
}

void compo_entete_accustd(WordObject &xDOC, db::Recordset &Xcli, db::Recordset &affaire, QWidget *Xform,
                          const QString &Xsufx)
{
    office::GWORD &w = office::Obj_Word();
    const auto piege = [](auto f) {
        try {
            f();
        } catch (...) {
            core::showTrap(core::trapText(QStringLiteral("Proc. FACCUSTD/compo_entete_accustd"),
                                          office::erreurCourante()));
        }
    };
    piege([&] {
        reference::Compo_adresse(xDOC, Xcli, QString(), texte(affaire, "TAFS_Contact"), Xform, Xsufx);
    });
    const auto remplir = [&](const char *base, const std::function<QString()> &valeur,
                             bool condition = true) {
        piege([&] {
            if (condition && w.W_Existe_Signet(xDOC, QString::fromLatin1(base) + Xsufx))
                w.W_Insertion(xDOC, valeur());
        });
    };
    remplir("CODCLI", [&] { return texte(Xcli, "TCLI_CODE"); });
    remplir("NUMAFF", [&] { return texte(affaire, "TAFS_NUMAFF").left(5); });
    remplir("NUMCDECLI", [&] { return texte(affaire, "TAFS_NumCmde"); });
    remplir(
        "DATCMDECLI", [&] { return jourChamp(affaire, "TAFS_DatCmde"); }, !nul(affaire, "TAFS_DatCmde"));
    remplir(
        "E_DATLIVR", [&] { return texte(affaire, "TAFS_DatLivrSouh"); }, !nul(affaire, "TAFS_DatLivrSouh"));
    remplir(
        "E_DATCREA", [&] { return jourChamp(affaire, "TAFS_DatCrea"); }, !nul(affaire, "TAFS_DatCrea"));
    remplir("E_NUMAFF", [&] { return texte(affaire, "TAFS_NUMAFF"); });
    remplir("E_CAL", [&] { return texte(affaire, "TAFS_CAL").trimmed(); });
    // The VAT number and the customer's free fields are the address block's: typed again at a
    // bookmark that stays where it was, they would show twice.
}

void trait_entete_accustd(WordObject &xDOC, db::Recordset &Xcli, db::Recordset &affaire, QWidget *Xform)
{
    reference::Trait_entete_fac(
        xDOC, Xcli, QString(), QString(), Xform,
        [&affaire](WordObject &doc, db::Recordset &cli, const QString &, const QString &, QWidget *form,
                   const QString &sufx) { compo_entete_accustd(doc, cli, affaire, form, sufx); },
        true);
}

bool Composer_AccuseStd(WordObject &word, db::Recordset &affaire, db::Recordset &cli,
                        const QList<LigneAccuseStd> &lignes, QWidget *form, TotauxAccuseStd *totaux)
{
    office::GWORD &w = office::Obj_Word();
    const core::Context &c = core::ctx();
    db::Recordset &aff = affaire;
    if (w.W_AffichageEntete(word))
        w.W_AffichageEntete(word, false);

    // The job's fields; a Null one leaves its bookmark, the representative always written.
    auto rep = c.Db_Appli->openRecordset(QStringLiteral("SELECT TCAL_NOM FROM TCAL WHERE TCAL_CODE = ?"),
                                         {texte(aff, "TAFS_CAL")}, db::OpenMode::ReadOnly);
    const QString commercial = rep->eof() ? texte(aff, "TAFS_CAL") : texte(*rep, "TCAL_NOM");
    const auto champ = [&](const char *signet, const char *nom) {
        if (!nul(aff, nom))
            w.Remplir_Signet(word, QString::fromLatin1(signet), texte(aff, nom));
    };
    champ("DATLIVR", "TAFS_DatLivrSouh");
    champ("NUMDEV", "TAFS_NumDev");
    w.Remplir_Signet(word, QStringLiteral("COMMERCIAL"), commercial);
    champ("LIBOPE", "TAFS_LibOpe");
    champ("DETAIL", "TAFS_DetailOpe");
    champ("AFFNOTES1", "TAFS_notes1");
    champ("AFFNOTES2", "TAFS_notes2");
    champ("AFFUSER1", "TAFS_user1");
    champ("AFFUSER2", "TAFS_user2");

    const bool avecDescr = w.W_Existe_Signet(word, QStringLiteral("DESCR"));
    QStringList colonnes;
    if (!Carte_Colonnes(word, Signets_Lignes_AccuseStd(), colonnes)) {
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        forms::messageBox(core::TRAD(QStringLiteral("Votre modèle de facture est incomplet.")) + QChar(13) +
                          core::TRAD(QStringLiteral("Il ne décrit pas les lignes détail")));
        return false;
    }

    TotauxAccuseStd t;
    if (!lignes.isEmpty()) {
        const word::Table table = word->selection().table();
        const int premier = word->selection().cells().first().rowIndex();
        const QHash<QString, QString> descr = avecDescr ? descriptions(lignes) : QHash<QString, QString>();
        const QString motifQte = motifQuantite();
        bool rangsDescr = false;
        for (const LigneAccuseStd &l : lignes) {
            const double puNet = core::Arrondi(core::Decimal(l.punit).remise(l.pcRemise), 2);
            const double mtNet = reference::Montant_Ligne(l.qte, l.punit, l.pcRemise);
            const double mtBrut = core::Arrondi(core::Decimal(l.qte) * l.punit, 2);
            const double mtRemise = mtBrut - mtNet;
            t.brut = (core::Decimal(t.brut) + mtBrut).valeur();
            t.net = (core::Decimal(t.net) + mtNet).valeur();
            CellulesRang v;
            v.insert(QStringLiteral("CODART"), l.codArt);
            v.insert(QStringLiteral("LIBART"), l.libArt);
            v.insert(QStringLiteral("QTE"), core::Format_Nombre(l.qte, motifQte).trimmed());
            v.insert(QStringLiteral("UNITE"), l.unite);
            v.insert(QStringLiteral("PUBRUT"), montant(l.punit, "# ### ##0.00").trimmed());
            v.insert(QStringLiteral("PCREM"), montant(l.pcRemise, "#0.00").trimmed());
            v.insert(QStringLiteral("PUNET"), montant(puNet, "# ### ##0.00").trimmed());
            v.insert(QStringLiteral("MTNET"), montant(mtNet, "## ### ##0.00").trimmed());
            v.insert(QStringLiteral("MTBRUT"), montant(mtBrut, "## ### ##0.00").trimmed());
            if (mtRemise != 0)
                v.insert(QStringLiteral("MTREM"), montant(mtRemise, "# ### ##0.00").trimmed());
            v.insert(QStringLiteral("DATLIVRDET"), jour(l.datLivr));
            v.insert(QStringLiteral("NUMCMDE"), l.numCmde);
            v.insert(QStringLiteral("QTELIVR"), core::Format_Nombre(l.qteLivr, motifQte).trimmed());
            Ecrire_Rang(word, colonnes, v);
            const QString d = descr.value(l.codArt.toUpper());
            if (!d.isEmpty()) {
                Ecrire_Rang(
                    word, colonnes,
                    {{QStringLiteral("CODART"), QStringLiteral("(*)")}, {QStringLiteral("LIBART"), d}});
                rangsDescr = true;
            }
        }
        // The spare row the last move opened.
        w.W_TableauSelectionnerLigne(word);
        w.W_TableauSupprimerCellules(word);
        if (rangsDescr)
            finirDescriptions(word, table, premier);
    }

    office::compo_user_cli(word, cli);
    office::compo_notes_cli(word, cli);

    // The VAT of the default code, not rounded before the total.
    t.taux = invoicing::Taux_Code_TVA(c.ParamG_CODTVA);
    t.tva = t.taux / 100 * t.net;
    t.ttc = t.net + t.tva;
    const double remise = t.brut - t.net;
    w.W_AffichageNotesBasPg(word);
    w.Remplir_Signet(word, QStringLiteral("SHTBRUT"), montant(t.brut, "## ### ##0.00"));
    if (remise != 0)
        w.Remplir_Signet(word, QStringLiteral("SREM"), montant(remise, "# ### ##0.00"));
    w.Remplir_Signet(word, QStringLiteral("SHTNET"), montant(t.net, "## ### ##0.00"));
    w.Remplir_Signet(word, QStringLiteral("STXTVA"), montant(t.taux, "#0.00").trimmed() + QLatin1Char('%'));
    w.Remplir_Signet(word, QStringLiteral("SMTTVA"), montant(t.tva, "# ### ##0.00").trimmed());
    w.Remplir_Signet(word, QStringLiteral("STTC"),
                     montant(t.ttc, "## ### ##0.00").trimmed() + QLatin1Char(' ') + c.ParamG_LIBDEV1);
    const auto tape = [&](const char *signet, const QString &valeur) {
        if (w.W_Existe_Signet(word, QString::fromLatin1(signet)))
            w.W_Insertion(word, valeur);
    };
    if (c.ParamG_COEFFDEV != 0)
        tape("DEVISE", montant(invoicing::Montant_Devise(c.ParamG_COEFFDEV, t.ttc), "## ### ##0.00") +
                           QLatin1Char(' ') + c.ParamG_LIBDEV2);
    // An unknown condition or mode prints no label.
    tape("SCOND", invoicing::Texte_Conditions(texte(aff, "TAFS_Condpaie"), texte(cli, "TCLI_ModPaie")));
    trait_entete_accustd(word, cli, aff, form);
    if (totaux)
        *totaux = t;
    return true;
}

bool Editer_AccuseStd(WordObject &word, const QString &numAff, bool livrees, QWidget *form)
{
    try {
        // The edit writes a document: a read-only profile writes none.
        if (form && !core::Ecriture_Autorisee(form))
            return false;
        core::Context &c = core::ctx();
        const QString dossier = ui::Dossier_Fichiers_Appli();
        if (dossier.isEmpty())
            return false;
        auto aff = c.Db_Appli->openRecordset(QStringLiteral("SELECT * FROM TAFS WHERE TAFS_NUMAFF = ?"),
                                             {numAff}, db::OpenMode::ReadOnly);
        if (numAff.isEmpty() || aff->eof()) {
            forms::messageBox(core::TRAD(QStringLiteral("Erreur sur recherche de l'affaire ")) + numAff);
            return false;
        }
        const QString chemin = ui::Rech_Doc(dossier, Nom_Document_Accuse(numAff));
        if (chemin.isEmpty())
            return false;
        if (QFileInfo::exists(chemin) &&
            forms::messageBox(
                core::TRAD(QStringLiteral("Ce document existe déjà,  souhaitez vous le ré-éditer ?")),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes)
            return false;
        const QList<LigneAccuseStd> lignes = Lire_Lignes_AccuseStd(*c.Db_Appli, numAff, livrees);

        return Ecrire_Accuse(word, dossier, texte(*aff, "TAFS_CODCLI"), kPrefixeModeleAccuseStd,
                             QStringLiteral("FACCUSTD"), chemin, true, [&](db::Recordset &cli) {
                                 return Composer_AccuseStd(word, *aff, cli, lignes, form);
                             });
    } catch (...) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FACCUSTD/cmd_editer_click"), office::erreurCourante()));
        return false;
    }
}

} // namespace delivery
