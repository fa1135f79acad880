// The custom job's order acknowledgement: the body from the job, its units and its quote, the
// amounts and the insurance split, the page headers, then the ".ARA" file.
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
#include "office/appelword.h"
#include "office/fchxmodl.h"
#include "office/remplirsignets.h"
#include "office/textedevis.h"
#include "office/touchewordrapide.h"
#include "reference/entetefac.h"
#include "ui/documents.h"
#include "ui/windows.h"
#include "word/selection.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QMessageBox>

namespace delivery {

using office::WordObject;

namespace {

const QString kTrapEditer = QStringLiteral("Proc. FACCUSE/cmd_editer_click");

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

bool oui(const db::Recordset &rs, const char *champ)
{
    return !nul(rs, champ) && rs.toBool(QString::fromLatin1(champ));
}

QString jour(const db::Recordset &rs, const char *champ)
{
    return nul(rs, champ) ? QString()
                          : rs.toDate(QString::fromLatin1(champ)).toString(QStringLiteral("dd/MM/yyyy"));
}

QString montant(double v, const char *motif)
{
    return core::Format_Nombre(v, QString::fromLatin1(motif));
}

// Typed and marked again on the value; nothing when the condition fails.
void signet(WordObject &word, const char *nom, const QString &valeur, bool condition = true)
{
    if (condition)
        office::Obj_Word().Remplir_Signet(word, QString::fromLatin1(nom), valeur);
}

// The label of a code in a code table, or the code itself when the table lacks it.
QString libelleTable(const char *table, const char *champCode, const char *champLib, const QString &code)
{
    auto rs = core::ctx().Db_Appli->openRecordset(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
            .arg(QLatin1String(champLib), QLatin1String(table), QLatin1String(champCode)),
        {code}, db::OpenMode::ReadOnly);
    return rs->eof() ? code : texte(*rs, champLib);
}

// Runs one stage of the edit; a failure is shown and the edit goes on with the next one.
template <typename F> void etape(F f)
{
    try {
        f();
    } catch (...) {
        core::showTrap(core::trapText(kTrapEditer, office::erreurCourante()));
    }
}

// The units of a job of several units, a row each, in their order, in 10-point Times New Roman.
// No unit bookmark in a table: no unit table.
void compoUnites(WordObject &word, const QString &numAff)
{
    office::GWORD &w = office::Obj_Word();
    QStringList colonnes;
    if (!Carte_Colonnes(word, Signets_Unites_Accuse(), colonnes))
        return;
    auto u = core::ctx().Db_Appli->openRecordset(
        QStringLiteral("SELECT TAFF_DETAIL_Ident, TAFF_DETAIL_ComplIdent, TAFF_DETAIL_DateDepot, "
                       "TAFF_DETAIL_DatLivrPrev FROM TAFF_DETAIL WHERE TAFF_DETAIL_Numaff = ? "
                       "ORDER BY TAFF_DETAIL_NumSeq, TAFF_DETAIL_Id"),
        {numAff}, db::OpenMode::ReadOnly);
    const auto format = [&] { w.W_FormatCaracteres(word, 10, 0, QStringLiteral("Times New Roman"), 0); };
    for (; !u->eof(); u->moveNext()) {
        CellulesRang c;
        c.insert(QStringLiteral("DIMMAT1"), texte(*u, "TAFF_DETAIL_Ident"));
        c.insert(QStringLiteral("DIMMAT2"), texte(*u, "TAFF_DETAIL_ComplIdent"));
        if (!nul(*u, "TAFF_DETAIL_DateDepot"))
            c.insert(QStringLiteral("DDATDEPOT"), jour(*u, "TAFF_DETAIL_DateDepot"));
        if (!nul(*u, "TAFF_DETAIL_DatLivrPrev"))
            c.insert(QStringLiteral("DDATLIVR"), jour(*u, "TAFF_DETAIL_DatLivrPrev"));
        Ecrire_Rang(word, colonnes, c, format);
    }
}

// The description: the quote's commercial text when asked (and the quote found), else the job's
// own or commercial detail.
void compoDescription(WordObject &word, const db::Recordset &aff, const OptionsAccuse &o)
{
    office::GWORD &w = office::Obj_Word();
    const QString detail = QStringLiteral("DETAIL");
    if (!o.texteDevis) {
        signet(word, "DETAIL", texte(aff, o.detailComm ? "TAFF_DetailOpeComm" : "TAFF_DetailOpe"));
        return;
    }
    const core::Context &c = core::ctx();
    const QString numDevis = texte(aff, "TAFF_NUMDEV").trimmed();
    if (c.Rep_Devis.isEmpty() || numDevis.size() < 8)
        return;
    // The name rule keeps the quote's file inside the quotes' folder.
    const QString nom = invoicing::Nom_Fichier_Devis(numDevis);
    if (nom.isEmpty())
        return;
    const QString chemin = ui::Rech_Doc_Devis(c.Rep_Devis, nom);
    if (chemin.isEmpty() || !w.W_Existe_Signet(word, detail))
        return;
    // Only a text read is pasted: the clipboard may hold anything else.
    if (!office::Charger_Texte_Devis(word, chemin).isEmpty())
        word->selection().paste();
}

} // namespace

QString Nom_Document_Accuse(const QString &numAff)
{
    return numAff + QStringLiteral(".ARA");
}

QString Texte_Liste_Accuse(const QString &numAff, const QString &codCli, const QDate &datCrea,
                           const QString &libOpe)
{
    return numAff + QStringLiteral(":  ") + codCli.left(12).leftJustified(12, QLatin1Char(' ')) +
           QStringLiteral("  (") +
           (datCrea.isValid() ? datCrea.toString(QStringLiteral("dd/MM/yyyy")) : QString()) +
           QStringLiteral(") - ") + libOpe.trimmed();
}

const QStringList &Signets_Unites_Accuse()
{
    static const QStringList noms = {QStringLiteral("DIMMAT1"), QStringLiteral("DIMMAT2"),
                                     QStringLiteral("DDATDEPOT"), QStringLiteral("DDATLIVR")};
    return noms;
}

void compo_entete_accuse(WordObject &xDOC, db::Recordset &Xcli, db::Recordset &affaire, QWidget *Xform,
                         const QString &Xsufx)
{
    office::GWORD &w = office::Obj_Word();
    try {
        reference::Compo_adresse(xDOC, Xcli, QString(), texte(affaire, "TAFF_CONTACT"), Xform, Xsufx);
        const auto remplir = [&](const char *base, const QString &valeur, bool condition = true) {
            if (condition && w.W_Existe_Signet(xDOC, QString::fromLatin1(base) + Xsufx))
                w.W_Insertion(xDOC, valeur);
        };
        remplir("CODCLI", texte(Xcli, "TCLI_CODE"));
        remplir("NUMAFF", texte(affaire, "TAFF_Numaff").left(5));
        remplir("NUMCDECLI", texte(affaire, "TAFF_NumCmde"));
        remplir("E_DATLIVR", texte(affaire, "TAFF_DatLivrSouh"), !nul(affaire, "TAFF_DatLivrSouh"));
        remplir("E_DATCREA", jour(affaire, "TAFF_DatCrea"), !nul(affaire, "TAFF_DatCrea"));
        remplir("E_NUMAFF", texte(affaire, "TAFF_Numaff"));
        remplir("E_CAL", texte(affaire, "TAFF_Cal").trimmed());
        remplir("E_STYPTRAV", texte(affaire, "TAFF_STYPTRAV").trimmed());
        // The VAT number and the customer's free fields are the address block's: typed again
        // at a bookmark that stays where it was, they would show twice.
    } catch (...) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FACCUSE/compo_entete_accuse"), office::erreurCourante()));
    }
}

void trait_entete_accuse(WordObject &xDOC, db::Recordset &Xcli, db::Recordset &affaire, QWidget *Xform)
{
    reference::Trait_entete_fac(
        xDOC, Xcli, QString(), QString(), Xform,
        [&affaire](WordObject &doc, db::Recordset &cli, const QString &, const QString &, QWidget *form,
                   const QString &sufx) { compo_entete_accuse(doc, cli, affaire, form, sufx); },
        true);
}

void Composer_Accuse(WordObject &word, db::Recordset &affaire, db::Recordset &cli,
                     const OptionsAccuse &options, QWidget *form)
{
    office::GWORD &w = office::Obj_Word();
    const core::Context &c = core::ctx();
    db::Recordset &aff = affaire;
    const QString numAff = texte(aff, "TAFF_Numaff");
    etape([&] {
        if (w.W_AffichageEntete(word))
            w.W_AffichageEntete(word, false);
    });
    etape([&] {
        signet(word, "NUMDEV", texte(aff, "TAFF_NUMDEV"), !nul(aff, "TAFF_NUMDEV"));
        signet(word, "DATCHASS", jour(aff, "TAFF_DatDepot"), !nul(aff, "TAFF_DatDepot"));
        signet(word, "DATCHASSPREV", jour(aff, "TAFF_DatDepotPrev"), !nul(aff, "TAFF_DatDepotPrev"));
        signet(word, "DATDEPOT", jour(aff, "TAFF_DatDepot"), !nul(aff, "TAFF_DatDepot"));
        signet(word, "DATDEPOTPREV", jour(aff, "TAFF_DatDepotPrev"), !nul(aff, "TAFF_DatDepotPrev"));
        signet(word, "DATLIVR", jour(aff, "TAFF_DatLivrPrev"), !nul(aff, "TAFF_DatLivrPrev"));
        signet(word, "TYPVEH", texte(aff, "TAFF_natveh"));
        signet(word, "LIBOPE", texte(aff, "TAFF_LibOpe"));
    });
    // A single unit is identified in the body; any other quantity (0 too) lists the units.
    const double qte = nombre(aff, "TAFF_Qte");
    etape([&] {
        if (qte == 1) {
            signet(word, "IMMAT", texte(aff, "TAFF_immatr"));
            signet(word, "COMPLIDENT", texte(aff, "TAFF_ComplIdent"));
            return;
        }
        compoUnites(word, numAff);
    });
    etape([&] {
        if (qte != 1)
            signet(word, "QTEAFF", QString::number(qint64(qte)));
    });
    etape([&] { compoDescription(word, aff, options); });
    etape([&] {
        signet(word, "TYPTRAV",
               libelleTable("TTYP", "TTYP_CODE", "TTYP_LIBELLE", texte(aff, "TAFF_TYPTRAV")));
        signet(word, "STYPTRAV", texte(aff, "TAFF_STYPTRAV"));
        signet(word, "COMMERCIAL", libelleTable("TCAL", "TCAL_CODE", "TCAL_NOM", texte(aff, "TAFF_Cal")));
        signet(word, "CM", texte(aff, "TAFF_CM"));
    });
    etape([&] { office::compo_user_cli(word, cli); });
    etape([&] { office::compo_notes_cli(word, cli); });
    etape([&] { office::compo_user_aff(word, aff); });
    etape([&] {
        signet(word, "AFFNOTES1", texte(aff, "TAFF_notes1") + QLatin1Char(' '), !nul(aff, "TAFF_notes1"));
        signet(word, "AFFNOTES2", texte(aff, "TAFF_notes2") + QLatin1Char(' '), !nul(aff, "TAFF_notes2"));
    });

    // The amounts: no discount; the VAT of the default code, not rounded before the total.
    etape([&] {
        const double brut = nombre(aff, "TAFF_MONTANT");
        const double taux = invoicing::Taux_Code_TVA(c.ParamG_CODTVA);
        invoicing::EntreesTotaux e;
        e.apercu = true;
        e.produitsHT = brut;
        e.produitsTVA = taux / 100 * brut;
        e.totalBrut = brut;
        e.tauxDefaut = taux;
        e.assure = oui(aff, "TAFF_Assur_PEC");
        e.tauxVetuste = nombre(aff, "TAFF_Assur_Vetuste");
        e.franchise = nombre(aff, "TAFF_Assur_Franchise");
        e.tvaClient = oui(aff, "TAFF_Assur_TVACLI");
        const invoicing::TotauxDocument t = invoicing::Calcul_Totaux_Document(e);
        w.W_AffichageNotesBasPg(word);
        if (brut != 0) {
            signet(word, "SHTBRUT", montant(brut, "## ### ##0.00"));
            signet(word, "SHTNET", montant(brut, "## ### ##0.00"));
            signet(word, "STXTVA", montant(taux, "#0.00") + QLatin1Char('%'));
            signet(word, "SMTTVA", montant(e.produitsTVA, "# ### ##0.00"));
            signet(word, "STTC", montant(t.totalTTC, "## ### ##0.00") + QLatin1Char(' ') + c.ParamG_LIBDEV1);
            if (c.ParamG_COEFFDEV != 0)
                signet(word, "DEVISE",
                       montant(invoicing::Montant_Devise(c.ParamG_COEFFDEV, t.totalTTC), "## ### ##0.00") +
                           QLatin1Char(' ') + c.ParamG_LIBDEV2);
        }
        // An unknown condition or mode prints no label.
        signet(word, "SCOND",
               invoicing::Texte_Conditions(texte(cli, "TCLI_Condpaie"), texte(cli, "TCLI_ModPaie")));
        const auto part = [&](double v) { return montant(v, "## ### ##0.00").trimmed(); };
        if (e.assure) {
            signet(word, "ASSURVET", part(t.vetuste), t.vetuste != 0);
            signet(word, "ASSURFR", part(t.franchise), t.franchise != 0);
            signet(word, "ASSURTVACLI", part(t.tvaClient), t.tvaClient != 0);
            signet(word, "ASSURDUASS", part(t.partAssureur));
        }
        signet(word, "ASSURDUCLI", part(t.partClient));
    });
    etape([&] { trait_entete_accuse(word, cli, aff, form); });
}

bool Ecrire_Accuse(WordObject &word, const QString &dossier, const QString &codeClient, const char *prefixe,
                   const QString &forme, const QString &chemin, bool toucheRapide,
                   const std::function<bool(db::Recordset &cli)> &composer)
{
    core::Context &c = core::ctx();
    if (!c.Rs_TCLI)
        throw core::AppError(91, QStringLiteral("Rs_TCLI"));
    db::Recordset &cli = *c.Rs_TCLI;
    cli.seek(QStringLiteral("="), {codeClient});
    if (cli.noMatch()) {
        forms::messageBox(core::TRAD(QStringLiteral("Le client n'existe plus !")));
        // The run's customer record set keeps a current record for the other windows.
        cli.moveFirst();
        return false;
    }
    const QString modele = office::Choix_Modele_Word(dossier, QString::fromLatin1(prefixe));
    if (modele.isEmpty())
        return false;
    if (!office::appel_word(word, modele))
        return false;
    // The hourglass goes whichever way the composition ends, a failure included.
    struct Sablier {
        Sablier() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~Sablier() { fin(); }
        void fin()
        {
            if (actif && QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
            actif = false;
        }
        bool actif = true;
    } sablier;
    office::GWORD::FormeActive active(office::Obj_Word(), forme);
    if (!composer(cli))
        return false;
    // A failed save has said so and shows nothing.
    const bool enregistre = office::Obj_Word().W_FichierEnregistrerSous(word, chemin);
    sablier.fin();
    if (enregistre) {
        if (toucheRapide)
            office::Touche_Word_Rapide();
        QString erreur;
        if (!word->activateWord(&erreur))
            forms::messageBox(erreur);
        ui::Afficher_Appli(QStringLiteral("Microsoft Word"));
    }
    return enregistre;
}

bool Editer_Accuse(WordObject &word, const QString &numAff, const OptionsAccuse &options, QWidget *form)
{
    try {
        // The edit writes a document: a read-only profile writes none.
        if (form && !core::Ecriture_Autorisee(form))
            return false;
        core::Context &c = core::ctx();
        const QString dossier = ui::Dossier_Fichiers_Appli();
        if (dossier.isEmpty())
            return false;
        auto aff = c.Db_Appli->openRecordset(QStringLiteral("SELECT * FROM TAFF WHERE TAFF_NUMAFF = ?"),
                                             {numAff}, db::OpenMode::ReadOnly);
        if (numAff.isEmpty() || aff->eof()) {
            forms::messageBox(core::TRAD(QStringLiteral("Erreur sur recherche de l'affaire ")) + numAff);
            return false;
        }
        const QString chemin = ui::Rech_Doc(dossier, Nom_Document_Accuse(numAff));
        if (chemin.isEmpty())
            return false;
        // A state missing from the table, or without its flag, lets the edit go on.
        auto etat = c.Db_Appli->openRecordset(
            QStringLiteral("SELECT TETAT_Bloque_ACR FROM TETAT WHERE TETAT_CODE = ?"),
            {texte(*aff, "TAFF_ETAT")}, db::OpenMode::ReadOnly);
        if (!etat->eof() && oui(*etat, "TETAT_Bloque_ACR")) {
            forms::messageBox(core::TRAD(QStringLiteral(
                "L'état d'avancement de l'affaire ne permet pas d'effectuer cette opération")));
            return false;
        }
        if (QFileInfo::exists(chemin) &&
            forms::messageBox(
                core::TRAD(QStringLiteral("Ce document existe déjà,  souhaitez vous continuer ?")),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes)
            return false;

        return Ecrire_Accuse(word, dossier, texte(*aff, "TAFF_CODCLI"), kPrefixeModeleAccuse,
                             QStringLiteral("FACCUSE"), chemin, false, [&](db::Recordset &cli) {
                                 Composer_Accuse(word, *aff, cli, options, form);
                                 return true;
                             });
    } catch (...) {
        core::showTrap(core::trapText(kTrapEditer, office::erreurCourante()));
        return false;
    }
}

} // namespace delivery
