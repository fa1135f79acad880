#include "invoicing/compofac.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/messages.h"
#include "invoicing/echeance.h"
#include "invoicing/entetefacautre.h"
#include "office/appelword.h"
#include "office/fchxmodl.h"
#include "office/remplirsignets.h"
#include "office/textedevis.h"
#include "reference/codetables.h"
#include "reference/entetefac.h"
#include "reference/regles.h"
#include "ui/documents.h"
#include "core/valeurs.h"
#include "ui/windows.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace invoicing {

namespace {

bool lettreChiffreTiret(const QString &s)
{
    for (const QChar ch : s)
        if (!(ch.isLetterOrNumber() && ch.unicode() < 128) && ch != QLatin1Char('-'))
            return false;
    return true;
}

// A field as the documents print it; an absent record or a Null gives the empty text.
QString texte(const db::Recordset *rs, const char *field)
{
    if (!rs || rs->eof() || rs->bof())
        return {};
    return office::texteChamp(rs->value(QString::fromLatin1(field)));
}

bool estNul(const db::Recordset *rs, const char *field)
{
    return !rs || rs->eof() || rs->bof() || rs->isNull(QString::fromLatin1(field));
}

bool oui(const db::Recordset *rs, const char *field)
{
    return !estNul(rs, field) && rs->toBool(QString::fromLatin1(field));
}

double nombre(const db::Recordset *rs, const char *field)
{
    return estNul(rs, field) ? 0.0 : rs->toDouble(QString::fromLatin1(field));
}

// The bookmark-filling sequence: the bookmark looked up (and recorded in the catalogue), then,
// when it is there and the condition holds, the text typed over it and the bookmark set again
// on the text.
void signet(office::WordObject &word, const QString &nom, const QString &valeur, bool condition = true)
{
    office::GWORD &w = office::Obj_Word();
    if (!w.W_Existe_Signet(word, nom) || !condition)
        return;
    w.W_Insertion(word, valeur);
    w.W_CarGauche(word, int(valeur.size()), 1);
    w.W_EditionSignet(word, nom);
}

// Insert only: the text typed over the bookmark, which goes with the text it held.
void insertion(office::WordObject &word, const QString &nom, const QString &valeur)
{
    office::GWORD &w = office::Obj_Word();
    if (w.W_Existe_Signet(word, nom))
        w.W_Insertion(word, valeur);
}

QString montant(double v, const char *motif, bool rogne)
{
    const QString t = core::Format_Nombre(v, QString::fromLatin1(motif));
    return rogne ? t.trimmed() : t;
}

QString libelle(db::Database &db, const char *table, const char *champCode, const char *champLib,
                const QString &code)
{
    if (code.isEmpty())
        return code;
    auto rs =
        db.openRecordset(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                             .arg(QLatin1String(champLib), QLatin1String(table), QLatin1String(champCode)),
                         {code}, db::OpenMode::ReadOnly);
    if (rs->eof())
        return code;
    return office::texteChamp(rs->value(0));
}

} // namespace

// --- Rules

QString Nom_Document_Facture(const QString &numero, bool apercu)
{
    return apercu ? numero + QStringLiteral(".PREFAC") : numero.right(7) + QStringLiteral(".FAC");
}

QString Nom_Fichier_Devis(const QString &numDevis)
{
    const QString n = numDevis.trimmed();
    if (n.size() < 9)
        return {};
    const QString fin = n.right(8);
    const QString debut = n.left(n.size() - 8);
    if (!lettreChiffreTiret(fin) || !lettreChiffreTiret(debut))
        return {};
    return fin + QLatin1Char('.') + debut;
}

bool Unite_Unique(const QString &quantite)
{
    const QVariant q = core::Texte_Vers_Num(quantite.trimmed());
    return q.isValid() && !q.isNull() && q.toDouble() == 1.0;
}

TotauxDocument Calcul_Totaux_Document(const EntreesTotaux &e)
{
    TotauxDocument t;
    t.tvaPort = e.port != 0 ? core::Arrondi(core::Decimal(e.tauxPort).pourcent() * e.port, 2) : 0;
    const double frais = e.apercu ? 0 : e.frais;
    t.tvaFrais = frais != 0 ? core::Arrondi(core::Decimal(e.tauxFrais).pourcent() * frais, 2) : 0;
    t.totalHT = e.produitsHT + e.port + frais;
    t.remise = e.totalBrut - e.produitsHT;
    t.totalTVA = e.produitsTVA + t.tvaPort + t.tvaFrais;
    t.totalTTC = t.totalHT + t.totalTVA;
    t.resteDu = t.totalTTC - e.regle;
    if (!e.apercu) {
        t.regleHT = core::Arrondi(e.regle / (e.tauxDefaut / 100 + 1), 2);
        t.regleTVA = e.regle - t.regleHT;
        t.resteTVA = t.totalTVA - t.regleTVA;
        t.resteHT = t.resteDu - t.resteTVA;
    }
    if (e.assure) {
        t.vetuste = core::Arrondi((core::Decimal(e.tauxVetuste) * e.produitsHT).pourcent(), 2);
        t.franchise = e.franchise;
        t.tvaClient = e.tvaClient ? e.produitsTVA : 0;
        t.partClient = t.tvaClient + core::Mini(t.vetuste + t.franchise, e.produitsHT);
        t.partAssureur = core::Maxi(t.totalTTC - t.partClient, 0.0);
    } else {
        t.partClient = t.totalTTC;
    }
    return t;
}

double Montant_Devise(double coefficient, double montant)
{
    return core::Arrondi(core::Decimal(coefficient) * montant, 2);
}

QString Texte_Conditions(const QString &condition, const QString &mode)
{
    const core::Context &c = core::ctx();
    return reference::Libelle_Code(condition, c.Tab_TCDP_CODE, c.Tab_TCDP_libelle) + QStringLiteral(" par ") +
           reference::Libelle_Code(mode, c.Tab_ModeRegl_Code, c.Tab_ModeRegl_Lib);
}

double Taux_Code_TVA(const QString &code)
{
    const core::Context &c = core::ctx();
    return reference::Taux_Code(code, c.Tab_TTVA_Code, c.Tab_TTVA_Taux);
}

// --- Stages

bool Preparer_Composition(CompositionFacture &co, const SourceComposition &src)
{
    core::Context &c = core::ctx();
    // The VAT lists in the order of the codes, and the detail table's column bookmarks.
    auto tva =
        c.Db_Appli->openRecordset(QStringLiteral("SELECT TTVA_Code, TTVA_Taux FROM TTVA ORDER BY TTVA_Code"),
                                  {}, db::OpenMode::ReadOnly);
    for (; !tva->eof(); tva->moveNext()) {
        co.tvaCode << office::texteChamp(tva->value(0));
        co.tvaTaux << (tva->value(1).isNull() ? 0.0 : tva->value(1).toDouble());
        co.tvaBase << 0.0;
        co.tvaMontant << 0.0;
    }
    co.colonnes = {QStringLiteral("CODART"), QStringLiteral("LIBART"), QStringLiteral("QTE"),
                   QStringLiteral("UNITE"),  QStringLiteral("PUBRUT"), QStringLiteral("PCREM"),
                   QStringLiteral("PUNET"),  QStringLiteral("MTNET"),  QStringLiteral("MTBRUT"),
                   QStringLiteral("MTREM"),  QStringLiteral("CODTVA"), QStringLiteral("TXTVA"),
                   QStringLiteral("IMPUT")};

    // The document's file beside the program's database (or in the documents folder).
    co.dossier = ui::Dossier_Fichiers_Appli();
    if (co.dossier.isEmpty())
        return false;
    co.chemin = ui::Rech_Doc(co.dossier, Nom_Document_Facture(src.numFact, src.apercu));
    if (co.chemin.isEmpty())
        return false;
    if (QFileInfo::exists(co.chemin) &&
        forms::messageBox(core::TRAD(QStringLiteral("Ce document existe déjà,  souhaitez vous continuer ?")),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes)
        return false;

    // The customer.
    if (!c.Rs_TCLI)
        throw core::AppError(91, QStringLiteral("Rs_TCLI"));
    db::Recordset &cli = *c.Rs_TCLI;
    cli.seek(QStringLiteral("="), {src.codCli});
    if (cli.noMatch()) {
        forms::messageBox(core::TRAD(QStringLiteral("Le client n'existe plus")));
        cli.moveFirst();
        return false;
    }

    // The quote and the delivered customer.
    co.numDevis = texte(src.affaire, "TAFF_NUMDEV").trimmed();
    const QString codCliAff = texte(src.affaire, "TAFF_CODCLI");
    co.codCliLivr = codCliAff != cli.text(QStringLiteral("TCLI_CODE")) ? codCliAff : QString();

    // The quote's text, when asked and the quotes module is there.
    if (!c.Rep_Devis.isEmpty() && !co.numDevis.isEmpty() && oui(src.facture, "TFAC_OptTextDevis")) {
        const QString nom = Nom_Fichier_Devis(co.numDevis);
        co.cheminDevis = nom.isEmpty() ? QString() : ui::Rech_Doc_Devis(c.Rep_Devis, nom);
        co.texteDevis = !co.cheminDevis.isEmpty() && QFileInfo(co.cheminDevis).isFile();
        if (!co.texteDevis)
            forms::messageBox(core::TRAD(QStringLiteral("Le texte du devis est introuvable ! ")));
    }

    // The work type and the sales representative, or their codes.
    co.libTypTrav =
        libelle(*c.Db_Appli, "TTYP", "TTYP_CODE", "TTYP_LIBELLE", texte(src.affaire, "TAFF_TYPTRAV"));
    co.libCommercial = libelle(*c.Db_Appli, "TCAL", "TCAL_CODE", "TCAL_NOM", texte(src.affaire, "TAFF_Cal"));

    // The template, then Word on it.
    co.modele = office::Choix_Modele_Word(co.dossier, QStringLiteral("FACGEN"));
    if (co.modele.isEmpty())
        return false;
    if (!office::appel_word(co.word, co.modele))
        return false;
    office::GWORD &w = office::Obj_Word();
    if (w.W_AffichageEntete(co.word))
        w.W_AffichageEntete(co.word, false);
    return true;
}

void Compo_Corps(CompositionFacture &co, const SourceComposition &src)
{
    office::WordObject &word = co.word;
    const db::Recordset *aff = src.affaire;
    signet(word, QStringLiteral("TYPVEH"), texte(aff, "TAFF_natveh"));
    signet(word, QStringLiteral("IMMAT"), texte(aff, "TAFF_immatr"));
    signet(word, QStringLiteral("COMPLIDENT"), texte(aff, "TAFF_ComplIdent"));
    signet(word, QStringLiteral("NUMDEV"), co.numDevis);
    signet(word, QStringLiteral("RESUME"), texte(aff, "TAFF_LibOpe"));
    for (int n = 0; n < 3; ++n)
        signet(word, QStringLiteral("LIBSTAT%1").arg(n + 1), src.libStat[n].value_or(QString()),
               src.libStat[n].has_value());

    // The description: the quote's text, the technical detail or the commercial one.
    office::GWORD &w = office::Obj_Word();
    const QString detail = QStringLiteral("DETAIL");
    if (co.texteDevis) {
        if (w.W_Existe_Signet(word, detail) && !office::Charger_Texte_Devis(word, co.cheminDevis).isEmpty())
            word->selection().paste();
    } else if (oui(src.facture, "TFAC_OptCompo1")) {
        signet(word, detail, texte(aff, "TAFF_DetailOpe"));
    } else if (oui(src.facture, "TFAC_OptCompo4")) {
        signet(word, detail, texte(aff, "TAFF_DetailOpeComm"));
    }

    signet(word, QStringLiteral("DATLIVR"), texte(aff, "TAFF_DatSortieEff"),
           !estNul(aff, "TAFF_DatSortieEff"));
    signet(word, QStringLiteral("TYPTRAV"), co.libTypTrav);
    signet(word, QStringLiteral("STYPTRAV"), texte(aff, "TAFF_STYPTRAV"), !estNul(aff, "TAFF_STYPTRAV"));
    signet(word, QStringLiteral("COMMERCIAL"), co.libCommercial);
    signet(word, QStringLiteral("CM"), texte(aff, "TAFF_CM"), !estNul(aff, "TAFF_CM"));
    signet(word, QStringLiteral("LIBOPE"), texte(aff, "TAFF_LibOpe"), !estNul(aff, "TAFF_LibOpe"));
    Compo_Unites(co, src);
}

void Compo_Unites(CompositionFacture &co, const SourceComposition &src)
{
    if (Unite_Unique(src.qteAff))
        return;
    office::WordObject &word = co.word;
    office::GWORD &w = office::Obj_Word();
    // The column of each unit bookmark in its table; the start row is the last one found's. A
    // bookmark outside a table gives no unit table at all.
    const char *noms[3] = {"DIMMAT1", "DIMMAT2", "DDATLIVR"};
    int colonne[3] = {0, 0, 0};
    int ligne = 0;
    for (int i = 0; i < 3; ++i) {
        if (!w.W_Existe_Signet(word, QString::fromLatin1(noms[i])))
            continue;
        word::Selection &sel = word->selection();
        const QList<word::Cell> cells = sel.inTable() ? sel.cells() : QList<word::Cell>();
        if (cells.isEmpty())
            return;
        colonne[i] = cells.first().columnIndex();
        ligne = cells.first().rowIndex();
    }
    if (colonne[0] == 0 && colonne[1] == 0 && colonne[2] == 0)
        return;
    auto unites = core::ctx().Db_Appli->openTable(QStringLiteral("TAFF_DETAIL"), db::OpenMode::ReadOnly);
    unites->setIndex(QStringLiteral("NTX_NUMAFF"));
    db::Recordset &u = *unites;
    u.seek(QStringLiteral("="), {src.numAff});
    if (u.noMatch())
        return;
    word::Table table = word->selection().table();
    for (;;) {
        const QString textes[3] = {texte(&u, "TAFF_DETAIL_IDENT"), texte(&u, "TAFF_DETAIL_COMPLIDENT"),
                                   texte(&u, "TAFF_DETAIL_DatSortieEff")};
        for (int i = 0; i < 3; ++i) {
            if (colonne[i] == 0)
                continue;
            table.cell(ligne, colonne[i]).select();
            w.W_Insertion(word, textes[i]);
        }
        u.moveNext();
        if (u.eof() || u.text(QStringLiteral("TAFF_DETAIL_NUMAFF")) != src.numAff)
            break;
        table.addRow();
        ++ligne;
    }
}

void Compo_Client_Affaire(CompositionFacture &co, const SourceComposition &src)
{
    core::Context &c = core::ctx();
    office::WordObject &word = co.word;
    office::compo_user_cli(word, *c.Rs_TCLI);
    office::compo_notes_cli(word, *c.Rs_TCLI);
    signet(word, QStringLiteral("TVAINTRA"), texte(c.Rs_TCLI.get(), "TCLI_TVAINTRA") + QLatin1Char(' '),
           !estNul(c.Rs_TCLI.get(), "TCLI_TVAINTRA"));
    if (src.affaire && !src.affaire->eof())
        office::compo_user_aff(word, *src.affaire);
    signet(word, QStringLiteral("AFFNOTES1"), texte(src.affaire, "TAFF_notes1") + QLatin1Char(' '),
           !estNul(src.affaire, "TAFF_notes1"));
    signet(word, QStringLiteral("AFFNOTES2"), texte(src.affaire, "TAFF_notes2") + QLatin1Char(' '),
           !estNul(src.affaire, "TAFF_notes2"));
}

void Compo_Totaux(CompositionFacture &co, const SourceComposition &src)
{
    core::Context &c = core::ctx();
    office::WordObject &word = co.word;
    office::GWORD &w = office::Obj_Word();
    const db::Recordset *fac = src.facture;
    const db::Recordset *aff = src.affaire;

    // The boxes are read first: one that holds no number stops the composition here, before
    // anything is saved.
    EntreesTotaux e;
    e.apercu = src.apercu;
    e.port = core::Val_Decimal(src.port);
    e.tauxPort = e.port != 0 ? core::Val_Decimal(src.tauxPort) : 0;
    if (!src.apercu) {
        e.frais = core::Val_Decimal(src.frais);
        e.tauxFrais = e.frais != 0 ? core::Val_Decimal(src.tauxFrais) : 0;
    }
    e.produitsHT = core::Val_Decimal(src.produitsHT);
    e.produitsTVA = core::Val_Decimal(src.produitsTVA);
    e.regle = nombre(fac, "TFAC_Regle");
    e.tauxDefaut = Taux_Code_TVA(c.ParamG_CODTVA);
    e.totalBrut = co.totalBrut;
    e.assure = oui(aff, "TAFF_Assur_PEC");
    if (e.assure) {
        e.tauxVetuste = nombre(aff, "TAFF_Assur_Vetuste");
        e.franchise = nombre(aff, "TAFF_Assur_Franchise");
        e.tvaClient = oui(aff, "TAFF_Assur_TVACLI");
    }
    const TotauxDocument t = Calcul_Totaux_Document(e);

    // Carriage, fee and escompte.
    const auto port = [&] {
        signet(word, QStringLiteral("MTHTPORT"), montant(e.port, "## ### ##0.00", true), e.port != 0);
        signet(word, QStringLiteral("TXTVAPORT"), montant(e.tauxPort, "#0.00", true) + QLatin1Char('%'),
               e.tauxPort != 0);
        signet(word, QStringLiteral("MTTVAPORT"), montant(t.tvaPort, "## ### ##0.00", true), t.tvaPort != 0);
    };
    port();
    signet(word, QStringLiteral("MTHTFRFAC"), montant(e.frais, "## ### ##0.00", true), e.frais != 0);
    signet(word, QStringLiteral("TXTVAFRFAC"), montant(e.tauxFrais, "#0.00", true) + QLatin1Char('%'),
           e.tauxFrais != 0);
    signet(word, QStringLiteral("MTTVAFRFAC"), montant(t.tvaFrais, "## ### ##0.00", true), t.tvaFrais != 0);
    signet(word, QStringLiteral("STXESC"), montant(co.tauxEscompte, "##0.00", true), co.tauxEscompte != 0);
    signet(word, QStringLiteral("SMTESC"), montant(co.totalEscompte, "### ##0.00", false),
           co.totalEscompte != 0);

    const double tauxResume =
        Taux_Code_TVA(co.premierCodeTVA.isEmpty() ? texte(fac, "TFAC_CodTVA") : co.premierCodeTVA);

    // The VAT breakdown: one line down for each code that carries a base.
    if (oui(fac, "TFAC_OptCompo3") && !co.tvaCode.isEmpty()) {
        const char *colonnes[4] = {"STCODTVA", "STBASTVA", "STMTTVA", "STTXTVA"};
        for (int col = 0; col < 4; ++col) {
            if (!w.W_Existe_Signet(word, QString::fromLatin1(colonnes[col])))
                continue;
            for (int k = 0; k < co.tvaCode.size(); ++k) {
                if (co.tvaBase.at(k) == 0)
                    continue;
                QString v;
                switch (col) {
                case 0:
                    v = co.tvaCode.at(k);
                    break;
                case 1:
                    v = montant(co.tvaBase.at(k), "## ### ##0.00", true);
                    break;
                case 2:
                    v = montant(co.tvaMontant.at(k), "## ### ##0.00", true);
                    break;
                default:
                    v = montant(co.tvaTaux.at(k), " #0.00", true) + QLatin1Char('%');
                    break;
                }
                w.W_Insertion(word, v);
                w.W_LigneVersBas(word);
            }
        }
    }

    const QString conditions = Texte_Conditions(texte(fac, "TFAC_CondPaie"), texte(fac, "TFAC_ModRegl"));
    w.W_AffichageNotesBasPg(word);

    // Totals and payments. "STTCHT" is left as the template has it: no amount is meant for it.
    signet(word, QStringLiteral("SMTPIECES"), montant(co.totalPieces, "### ##0.00", false),
           co.totalPieces != 0);
    signet(word, QStringLiteral("SMTMO"), montant(co.totalMO, "### ##0.00", false), co.totalMO != 0);
    signet(word, QStringLiteral("SHTBRUT"), montant(co.totalBrut, "## ### ##0.00", false), co.totalBrut != 0);
    signet(word, QStringLiteral("SREM"), montant(t.remise, "# ### ##0.00", false),
           co.totalBrut != 0 && t.remise != 0);
    signet(word, QStringLiteral("SHTNET"), montant(e.produitsHT, "## ### ##0.00", false));
    signet(word, QStringLiteral("STXTVA"), montant(tauxResume, "#0.00", false) + QLatin1Char('%'));
    signet(word, QStringLiteral("SMTTVA"), montant(e.produitsTVA, "# ### ##0.00", false));
    signet(word, QStringLiteral("SHTTOT"), montant(t.totalHT, "## ### ##0.00", true));
    signet(word, QStringLiteral("STVATOT"), montant(t.totalTVA, "# ### ##0.00", true));
    signet(word, QStringLiteral("STTC"), montant(t.totalTTC, "## ### ##0.00", false));
    if (!src.apercu) {
        signet(word, QStringLiteral("SREGLEHT"), montant(t.regleHT, "## ### ##0.00", false));
        signet(word, QStringLiteral("SREGLETVA"), montant(t.regleTVA, "## ### ##0.00", false));
        signet(word, QStringLiteral("SRESTEDUHT"), montant(t.resteHT, "## ### ##0.00", false));
        signet(word, QStringLiteral("SRESTEDUTVA"), montant(t.resteTVA, "## ### ##0.00", false));
    }

    // The insurance split.
    signet(word, QStringLiteral("ASSURVET"), montant(t.vetuste, "## ### ##0.00", true),
           e.assure && t.vetuste != 0);
    signet(word, QStringLiteral("ASSURFR"), montant(t.franchise, "## ### ##0.00", true),
           e.assure && t.franchise != 0);
    signet(word, QStringLiteral("ASSURTVACLI"), montant(t.tvaClient, "## ### ##0.00", true),
           e.assure && t.tvaClient != 0);
    signet(word, QStringLiteral("ASSURDUASS"), montant(t.partAssureur, "## ### ##0.00", true), e.assure);
    signet(word, QStringLiteral("ASSURDUCLI"), montant(t.partClient, "## ### ##0.00", true));

    // Paid and remaining, the carriage once more.
    signet(word, QStringLiteral("SREGLE"), montant(e.regle, "## ### ##0.00", true));
    signet(word, QStringLiteral("SRESTEDU"), montant(t.resteDu, "## ### ##0.00", true));
    port();

    // The second currency.
    if (c.ParamG_COEFFDEV != 0) {
        const auto devise = [&](const char *nom, double v, const QString &suite = {}) {
            signet(word, QString::fromLatin1(nom),
                   montant(Montant_Devise(c.ParamG_COEFFDEV, v), "## ### ##0.00", false) + suite);
        };
        devise("DEVISE", t.resteDu, QLatin1Char(' ') + c.ParamG_LIBDEV2);
        devise("DEVISEHT", e.produitsHT);
        devise("DEVISETVA", e.produitsTVA);
        devise("DEVISEHTTOT", t.totalHT);
        devise("DEVISETVATOT", t.totalTVA);
        devise("DEVISEHTPORT", e.port);
        devise("DEVISETVAPORT", t.tvaPort);
        devise("DEVISETTC", t.totalTTC);
        devise("DEVISEREGLE", e.regle);
        devise("DEVISERESTEDU", t.resteDu);
    }

    // Payment terms and due date.
    signet(word, QStringLiteral("SCOND"), conditions);
    signet(word, QStringLiteral("DATREGL"),
           Calcul_Echeance(texte(fac, "TFAC_CondPaie"), src.datFact).toString(QStringLiteral("dd/MM/yyyy")));
}

void Compo_Entete(CompositionFacture &co, const SourceComposition &src)
{
    core::Context &c = core::ctx();
    const QString contact = texte(src.affaire, "TAFF_CONTACT");
    // An invoice made out to a billing name or address of its own gets its own address blocks.
    if (src.adresseFacturation && src.facture) {
        const db::Recordset *affaire = src.numAff.trimmed() == QLatin1String("*") ? nullptr : src.affaire;
        Trait_entete_fac_AutreQueCli(co.word, *c.Rs_TCLI, co.codCliLivr, contact, src.form, *src.facture,
                                     affaire);
    } else {
        reference::Trait_entete_fac(co.word, *c.Rs_TCLI, co.codCliLivr, contact, src.form);
    }
    if (!src.apercu)
        insertion(co.word, QStringLiteral("E_STYPTRAV"), texte(src.affaire, "TAFF_STYPTRAV"));
}

bool Compo_Cloture(CompositionFacture &co, const SourceComposition &src)
{
    office::GWORD &w = office::Obj_Word();
    // A failed save has said so and shows nothing: an earlier document stays as it was.
    if (!w.W_FichierEnregistrerSous(co.word, co.chemin))
        return false;
    QString erreur;
    if (!co.word->activateWord(&erreur))
        forms::messageBox(erreur);
    // The preview lets the pending events run once before the word processor comes forward.
    if (src.apercu)
        QApplication::processEvents();
    ui::Afficher_Appli(QStringLiteral("Microsoft Word"));
    return true;
}

bool Composer_Document(office::WordObject &word, const SourceComposition &src)
{
    office::GWORD::FormeActive forme(office::Obj_Word(), src.formulaire);
    bool sablier = false;
    const auto finSablier = [&sablier] {
        if (sablier)
            QApplication::restoreOverrideCursor();
        sablier = false;
    };
    try {
        CompositionFacture co(word);
        if (!Preparer_Composition(co, src))
            return false;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        sablier = true;
        Compo_Corps(co, src);
        Compo_Detail(co, src);
        Compo_Client_Affaire(co, src);
        Compo_Totaux(co, src);
        Compo_Entete(co, src);
        const bool enregistre = Compo_Cloture(co, src);
        finSablier();
        return enregistre;
    } catch (...) {
        const core::ErrInfo e = core::currentErrorInfo();
        finSablier();
        core::showTrap(
            core::trapText(QStringLiteral("Proc. ") + src.formulaire + QLatin1Char('/') + src.procedure, e));
        return false;
    }
}

} // namespace invoicing
