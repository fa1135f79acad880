// The delivery note's Word document: the detail row found by its bookmarks and grown row by row,
// the batches of each line, the footer and totals, and the page headers.
#include "delivery/fbliedition.h"
#include "delivery/tableaudoc.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/messages.h"
#include "office/remplirsignets.h"
#include "reference/codetables.h"
#include "reference/entetefac.h"
#include "stock/lots.h"
#include "word/selection.h"
#include "word/table.h"

#include <QApplication>
#include <QHash>
#include <functional>

namespace delivery {

using office::Obj_Word;
using office::texteChamp;
using office::WordObject;

namespace {

const QString CODART = QStringLiteral("CODART"), LIBART = QStringLiteral("LIBART"),
              QTE = QStringLiteral("QTE"), UNITE = QStringLiteral("UNITE"), IMPUT1 = QStringLiteral("IMPUT1"),
              IMPUT2 = QStringLiteral("IMPUT2"), QTECDE = QStringLiteral("QTECDE"),
              QTERESTE = QStringLiteral("QTERESTE");

QString nombre(double v, const char *motif)
{
    return core::Format_Nombre(v, QString::fromLatin1(motif));
}

QString texte(const db::Recordset &rs, const char *champ)
{
    const QString f = QString::fromLatin1(champ);
    return rs.isNull(f) ? QString() : texteChamp(rs.value(f));
}

double nombreChamp(const db::Recordset &rs, const char *champ)
{
    const QString f = QString::fromLatin1(champ);
    return rs.isNull(f) ? 0.0 : rs.toDouble(f);
}

// The quantity pattern of the stock's decimals.
QString motifQuantite()
{
    const int n = core::ctx().Stock_NBRDEC;
    return n <= 0 ? QStringLiteral("# ##0") : QStringLiteral("# ##0.") + QString(n, QLatin1Char('0'));
}

// The article of a line as the document prints it.
struct ArticleBL {
    bool trouve = false;
    QString unite, user1, user2, user3, rempl, type, descr;
    std::optional<double> user4;
    bool lots = false;
};

ArticleBL lireArticle(const db::Recordset &rs)
{
    ArticleBL a;
    a.trouve = true;
    a.unite = texte(rs, "TARTI_UNST_LIB");
    a.user1 = texte(rs, "TARTI_USER1");
    a.user2 = texte(rs, "TARTI_USER2");
    a.user3 = texte(rs, "TARTI_USER3");
    if (!rs.isNull(QStringLiteral("TARTI_USER4")))
        a.user4 = rs.toDouble(QStringLiteral("TARTI_USER4"));
    a.rempl = texte(rs, "TARTI_REMPL");
    a.lots = !rs.isNull(QStringLiteral("TARTI_GESTLOTS")) && rs.toBool(QStringLiteral("TARTI_GESTLOTS"));
    a.type = texte(rs, "TARTI_TYPE");
    a.descr = texte(rs, "TARTI_DESCR");
    return a;
}

// The stock articles of the lines, by code in capitals (codes compare without regard to case),
// read a hundred codes to a statement; a code the stock lacks has none.
QHash<QString, ArticleBL> lireArticles(const QList<LigneEditionBL> &lignes)
{
    QHash<QString, ArticleBL> articles;
    db::Database *stock = core::ctx().Db_Stock.get();
    if (!stock)
        return articles;
    QStringList codes;
    for (const LigneEditionBL &l : lignes)
        if (!codes.contains(l.codArt, Qt::CaseInsensitive))
            codes << l.codArt;
    for (qsizetype debut = 0; debut < codes.size(); debut += 100) {
        const QStringList lot = codes.mid(debut, 100);
        QVariantList params;
        for (const QString &c : lot)
            params << c;
        QStringList marques(lot.size(), QStringLiteral("?"));
        auto rs = stock->openRecordset(
            QStringLiteral(
                "SELECT TARTI_CODART, TARTI_UNST_LIB, TARTI_USER1, TARTI_USER2, TARTI_USER3, "
                "TARTI_USER4, TARTI_REMPL, TARTI_GESTLOTS, TARTI_TYPE, TARTI_DESCR FROM TARTI WHERE "
                "TARTI_CODART IN (") +
                marques.join(QLatin1Char(',')) + QLatin1Char(')'),
            params, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            articles.insert(texte(*rs, "TARTI_CODART").toUpper(), lireArticle(*rs));
    }
    return articles;
}

// The ordered and delivered quantities of the job line a note line delivers.
struct LigneAffaire {
    double qte = 0, livre = 0;
};

std::optional<LigneAffaire> lireLigneAffaire(const QString &numAff, const LigneEditionBL &l)
{
    auto rs = core::ctx().Db_Appli->openRecordset(
        QStringLiteral(
            "SELECT TAFS_DETAIL_QTE, TAFS_DETAIL_QTELIVR FROM TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF = ? "
            "AND TAFS_DETAIL_NUMLIG = ? AND TAFS_DETAIL_CODART = ?"),
        {numAff, l.numLigAfs, l.codArt}, db::OpenMode::ReadOnly);
    if (rs->eof())
        return std::nullopt;
    return LigneAffaire{nombreChamp(*rs, "TAFS_DETAIL_QTE"), nombreChamp(*rs, "TAFS_DETAIL_QTELIVR")};
}

// The plain form of a number: "." as decimal mark, no grouping, a blank before it when it is not
// negative.
QString formeSimple(double v)
{
    const QString s = QString::number(v, 'g', 15);
    return v < 0 ? s : QLatin1Char(' ') + s;
}

using Cellules = CellulesRang;

} // namespace

QString Nom_Document_BL(const QString &numBL)
{
    return numBL.mid(2) + QStringLiteral(".BLI");
}

const QStringList &Signets_Detail_BL()
{
    static const QStringList noms = {
        QStringLiteral("CODART"),     QStringLiteral("LIBART"), QStringLiteral("QTE"),
        QStringLiteral("UNITE"),      QStringLiteral("PUBRUT"), QStringLiteral("PCREM"),
        QStringLiteral("PUNET"),      QStringLiteral("MTNET"),  QStringLiteral("MTBRUT"),
        QStringLiteral("MTREM"),      QStringLiteral("USER1"),  QStringLiteral("USER2"),
        QStringLiteral("USER3"),      QStringLiteral("USER4"),  QStringLiteral("REMPL"),
        QStringLiteral("IMPUT1"),     QStringLiteral("IMPUT2"), QStringLiteral("DATCMDEDET"),
        QStringLiteral("NUMCMDEDET"), QStringLiteral("QTECDE"), QStringLiteral("QTERESTE")};
    return noms;
}

bool Localiser_Detail_BL(WordObject &word, CarteDetailBL &carte)
{
    office::GWORD &w = Obj_Word();
    carte = CarteDetailBL();
    if (w.W_Existe_Signet(word, QStringLiteral("DESCR"))) {
        carte.descrA = carte.descrF = true;
    } else {
        carte.descrA = w.W_Existe_Signet(word, QStringLiteral("DESCRA"));
        carte.descrF = w.W_Existe_Signet(word, QStringLiteral("DESCRF"));
    }
    const auto refus = [&carte] {
        carte.colonnes.clear();
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        forms::messageBox(core::TRAD(QStringLiteral("Votre modèle de facture est incomplet.")) + QChar(13) +
                          core::TRAD(QStringLiteral("Il ne décrit pas les lignes détail")));
        return false;
    };
    if (!Carte_Colonnes(word, Signets_Detail_BL(), carte.colonnes))
        return refus();
    return true;
}

QStringList Carte_Colonnes_BL(WordObject &word, const QStringList &noms)
{
    QStringList colonnes;
    Carte_Colonnes(word, noms, colonnes);
    return colonnes;
}

void Bloc_Adresse_BL(WordObject &word, db::Recordset &cli, const QString &base, const QStringList &lignes,
                     const QString &codp, const QString &ville, const QString &pays, const QString &sufx)
{
    office::GWORD &w = Obj_Word();
    const auto champ = [&](const QString &f) { return texteChamp(cli.value(f)); };
    const auto remplir = [&](int n, const QString &valeur) {
        if (w.W_Existe_Signet(word, base + QString::number(n) + sufx))
            w.W_Insertion(word, valeur);
    };
    int n = 1;
    for (const QString &l : lignes) {
        const QString t = champ(l);
        if (t.trimmed().isEmpty())
            continue;
        remplir(n++, t);
    }
    remplir(n++, champ(codp) + QStringLiteral("   ") + champ(ville));
    const QString p = champ(pays);
    if (!p.trimmed().isEmpty())
        remplir(n, p);
}

QList<LigneEditionBL> Lire_Lignes_BL(db::Database &appli, const QString &numBL)
{
    auto rs = appli.openRecordset(
        QStringLiteral(
            "SELECT TBLI_DETAIL_CodArt, TBLI_DETAIL_LibArt, TBLI_DETAIL_Qte, TBLI_DETAIL_PUnit, "
            "TBLI_DETAIL_PCRemise, TBLI_DETAIL_NumLigAFS, TBLI_DETAIL_Datcmde, TBLI_DETAIL_Numcmde "
            "FROM TBLI_DETAIL WHERE TBLI_DETAIL_NumBL = ? ORDER BY TBLI_DETAIL_NumLig"),
        {numBL}, db::OpenMode::ReadOnly);
    QList<LigneEditionBL> lignes;
    for (; !rs->eof(); rs->moveNext()) {
        LigneEditionBL l;
        l.codArt = texte(*rs, "TBLI_DETAIL_CodArt");
        l.libArt = texte(*rs, "TBLI_DETAIL_LibArt");
        l.numCmde = texte(*rs, "TBLI_DETAIL_Numcmde");
        l.qte = nombreChamp(*rs, "TBLI_DETAIL_Qte");
        l.punit = nombreChamp(*rs, "TBLI_DETAIL_PUnit");
        l.pcRemise = nombreChamp(*rs, "TBLI_DETAIL_PCRemise");
        if (!rs->isNull(QStringLiteral("TBLI_DETAIL_NumLigAFS")))
            l.numLigAfs = rs->value(QStringLiteral("TBLI_DETAIL_NumLigAFS")).toLongLong();
        if (!rs->isNull(QStringLiteral("TBLI_DETAIL_Datcmde")))
            l.datCmde = rs->toDate(QStringLiteral("TBLI_DETAIL_Datcmde"));
        lignes << l;
    }
    return lignes;
}

QList<SortieBL> Attribuer_Sorties_BL(db::Database &stock, const QString &numBL,
                                     const QList<LigneEditionBL> &lignes)
{
    QList<SortieBL> slots;
    if (lignes.isEmpty())
        return slots;
    auto rs = stock.openRecordset(
        QStringLiteral("SELECT TMVTS_CODART, TMVTS_LOT, TMVTS_QTE FROM TMVTS WHERE TMVTS_CODMVT = 'S' AND "
                       "TMVTS_IMP1 = ? ORDER BY TMVTS_NUM DESC"),
        {numBL}, db::OpenMode::ReadOnly);
    int ligne = int(lignes.size());
    double somme = 0;
    for (; !rs->eof() && ligne > 0; rs->moveNext()) {
        SortieBL s;
        s.codArt = texte(*rs, "TMVTS_CODART");
        // Batch numbers are whole numbers of any size.
        s.lot =
            rs->isNull(QStringLiteral("TMVTS_LOT")) ? 0 : rs->value(QStringLiteral("TMVTS_LOT")).toLongLong();
        s.qte = nombreChamp(*rs, "TMVTS_QTE");
        s.ligne = ligne;
        slots << s;
        somme += s.qte;
        if (somme >= lignes.at(ligne - 1).qte) {
            somme = 0;
            --ligne;
        }
    }
    return slots;
}

TotauxBL Remplir_Detail_BL(WordObject &word, const CarteDetailBL &carte, bool valorise, const QString &numBL,
                           const QString &numAff, const QList<LigneEditionBL> &lignes)
{
    office::GWORD &w = Obj_Word();
    const core::Context &c = core::ctx();
    const QString motifQte = motifQuantite();
    const QStringList &col = carte.colonnes;
    const bool analyse = c.Stock_GestLots && c.Db_Stock && (col.contains(IMPUT1) || col.contains(IMPUT2));
    QList<SortieBL> slots = analyse ? Attribuer_Sorties_BL(*c.Db_Stock, numBL, lignes) : QList<SortieBL>();
    const bool ligneAffaire = col.contains(QTECDE) || col.contains(QTERESTE);

    const QHash<QString, ArticleBL> articles = lireArticles(lignes);
    TotauxBL totaux;
    for (int n = 1; n <= lignes.size(); ++n) {
        const LigneEditionBL &l = lignes.at(n - 1);
        const ArticleBL a = articles.value(l.codArt.toUpper());
        QString imp1, imp2;
        QList<SortieBL *> siennes;
        for (SortieBL &s : slots)
            if (s.ligne == n && s.codArt.compare(l.codArt, Qt::CaseInsensitive) == 0)
                siennes << &s;
        if (a.trouve && a.lots && analyse) {
            for (SortieBL *s : std::as_const(siennes)) {
                if (s->lot == 0)
                    continue;
                QString e1, e2;
                QDate date;
                stock::lire_entree_lot(l.codArt, s->lot, e1, e2, date);
                // No entry gives no imputation: the slot keeps its own.
                if (e1.isEmpty() && e2.isEmpty())
                    continue;
                s->imp1 = imp1 = e1;
                s->imp2 = imp2 = e2;
            }
        }

        const double puNet = core::Arrondi(core::Decimal(l.punit).remise(l.pcRemise), 2);
        const double mtNet = core::Arrondi(core::Decimal(l.qte) * puNet, 2);
        const double mtBrut = core::Arrondi(core::Decimal(l.qte) * l.punit, 2);
        const double mtRemise = mtBrut - mtNet;
        totaux.brut = (core::Decimal(totaux.brut) + mtBrut).valeur();
        totaux.net = (core::Decimal(totaux.net) + mtNet).valeur();

        int lots = 0;
        qint64 precedent = 0;
        for (const SortieBL *s : std::as_const(siennes))
            if (s->lot != precedent) {
                ++lots;
                precedent = s->lot;
            }
        const bool detailLots = a.trouve && a.lots && lots > 1;
        if (detailLots)
            imp1 = imp2 = QStringLiteral(" ");

        Cellules v;
        v.insert(CODART, l.codArt);
        QString libelle = a.trouve ? l.libArt : QStringLiteral(" ");
        const bool descr = (a.type == u"A" && carte.descrA) || (a.type == u"F" && carte.descrF);
        if (a.trouve && descr)
            libelle += QChar(13) + a.descr;
        v.insert(LIBART, libelle);
        v.insert(QTE, core::Format_Nombre(l.qte, motifQte).trimmed());
        v.insert(UNITE, a.trouve ? a.unite : QStringLiteral(" "));
        const auto montant = [&](const char *nom, double x, const char *motif) {
            v.insert(QString::fromLatin1(nom), valorise ? nombre(x, motif).trimmed() : QStringLiteral(" "));
        };
        montant("PUBRUT", l.punit, "# ### ##0.00");
        montant("PCREM", l.pcRemise, "#0.00");
        montant("PUNET", puNet, "# ### ##0.00");
        montant("MTNET", mtNet, "## ### ##0.00");
        montant("MTBRUT", mtBrut, "## ### ##0.00");
        montant("MTREM", mtRemise, "# ### ##0.00");
        v.insert(QStringLiteral("USER1"), a.user1);
        v.insert(QStringLiteral("USER2"), a.user2);
        v.insert(QStringLiteral("USER3"), a.user3);
        v.insert(QStringLiteral("USER4"), formeSimple(a.user4.value_or(0.0)));
        v.insert(QStringLiteral("REMPL"), a.rempl);
        v.insert(IMPUT1, imp1);
        v.insert(IMPUT2, imp2);
        if (l.datCmde.isValid())
            v.insert(QStringLiteral("DATCMDEDET"), l.datCmde.toString(QStringLiteral("dd/MM/yyyy")));
        v.insert(QStringLiteral("NUMCMDEDET"), l.numCmde);
        if (ligneAffaire) {
            if (const std::optional<LigneAffaire> la = lireLigneAffaire(numAff, l)) {
                v.insert(QTECDE, core::Format_Nombre(la->qte, motifQte).trimmed());
                const double reste = la->qte - la->livre;
                if (reste != 0)
                    v.insert(QTERESTE, core::Format_Nombre(reste, motifQte).trimmed());
            }
        }
        Ecrire_Rang(word, col, v);

        if (detailLots) {
            bool premier = true;
            for (const SortieBL *s : std::as_const(siennes)) {
                Cellules d;
                d.insert(CODART, QStringLiteral(" "));
                d.insert(LIBART, premier ? QStringLiteral("  Dont:") : QStringLiteral(" "));
                d.insert(QTE, core::Format_Nombre(s->qte, motifQte));
                d.insert(UNITE, a.unite);
                d.insert(IMPUT1, s->imp1);
                d.insert(IMPUT2, s->imp2);
                Ecrire_Rang(word, col, d);
                premier = false;
            }
        }
    }
    // The spare row the last move opened, or the template's row of a note without line.
    w.W_TableauSelectionnerLigne(word);
    w.W_TableauSupprimerCellules(word);
    return totaux;
}

QString Libelle_Code_BL(const QString &code, const QStringList &codes, const QStringList &libelles)
{
    return reference::Libelle_Code(code, codes, libelles);
}

void compo_entete_blstd(WordObject &xDOC, db::Recordset &Xcli, const DonneesBL &note, const QString &Xsufx)
{
    office::GWORD &w = Obj_Word();
    try {
        const auto remplir = [&](const QString &signet, const std::function<QString()> &valeur) {
            if (w.W_Existe_Signet(xDOC, signet))
                w.W_Insertion(xDOC, valeur());
        };
        const auto s = [&](const char *base) -> QString { return QString::fromLatin1(base) + Xsufx; };
        const auto cli = [&](const char *champ) {
            return texteChamp(Xcli.value(QString::fromLatin1(champ)));
        };

        auto job = core::ctx().Db_Appli->openRecordset(
            QStringLiteral(
                "SELECT TAFS_Contact, TAFS_NumCmde, TAFS_DatCmde, TAFS_DatCrea, TAFS_Cal FROM TAFS "
                "WHERE TAFS_NUMAFF = ?"),
            {note.numAff}, db::OpenMode::ReadOnly);
        const auto aff = [&](const char *champ) { return job->eof() ? QString() : texte(*job, champ); };
        const QString contact = aff("TAFS_Contact");

        remplir(s("RS"), [&]() -> QString { return cli("TCLI_RS"); });
        Bloc_Adresse_BL(
            xDOC, Xcli, QStringLiteral("ADR"),
            {QStringLiteral("TCLI_ADR1"), QStringLiteral("TCLI_ADR2"), QStringLiteral("TCLI_Adr3")},
            QStringLiteral("TCLI_CODP"), QStringLiteral("TCLI_VILLE"), QStringLiteral("TCLI_Pays"), Xsufx);
        remplir(s("CONTACT"), [&]() -> QString { return contact; });
        remplir(s("TEL"), [&]() -> QString { return cli("TCLI_TEL"); });
        remplir(s("FAX"), [&]() -> QString { return cli("TCLI_FAX"); });
        QString tel, fax;
        reference::Tel_Contact(Xcli, contact, tel, fax);
        remplir(s("TEL1"), [&]() -> QString { return tel; });
        remplir(s("FAX1"), [&]() -> QString { return fax; });
        Bloc_Adresse_BL(xDOC, Xcli, QStringLiteral("ADRFACT"),
                        {QStringLiteral("TCLI_ADRFACT1"), QStringLiteral("TCLI_ADRFACT2"),
                         QStringLiteral("TCLI_ADRFACT3")},
                        QStringLiteral("TCLI_CODPFACT"), QStringLiteral("TCLI_VILLEFACT"),
                        QStringLiteral("TCLI_PAYSFACT"), Xsufx);
        remplir(s("RSFACT"), [&]() -> QString { return cli("TCLI_RSFact"); });
        remplir(s("NUMBL"), [&]() -> QString { return note.numBL; });
        remplir(s("DATBL"), [&]() -> QString { return note.datBL; });
        remplir(s("CODCLI"), [&]() -> QString { return cli("TCLI_CODE"); });
        remplir(s("NUMAFF"), [&]() -> QString { return note.numAff; });
        remplir(s("NUMCDECLI"), [&]() -> QString { return aff("TAFS_NumCmde"); });
        remplir(s("DATCDECLI"), [&]() -> QString { return aff("TAFS_DatCmde"); });
        remplir(s("DATCREA"), [&]() -> QString { return aff("TAFS_DatCrea"); });
        remplir(s("E_MODEXP"), [&]() -> QString { return note.modExp; });
        remplir(s("E_TRANSP"), [&]() -> QString { return note.transp; });
        // The names without suffix are the same bookmarks in both passes, and a value typed at an
        // empty bookmark leaves it where it was: they are filled once, by the pass without suffix,
        // which always runs (typed by each pass, the value showed twice).
        if (!Xsufx.isEmpty()) {
            for (const char *u : {"1", "2"}) {
                const QVariant valeur = Xcli.value(QStringLiteral("TCLI_USER") + QLatin1String(u));
                if (!valeur.isNull())
                    remplir(QStringLiteral("E_CLIUSER") + QLatin1String(u) + Xsufx,
                            [&]() -> QString { return texteChamp(valeur); });
            }
            return;
        }
        remplir(QStringLiteral("E_CAL"), [&]() -> QString { return aff("TAFS_Cal"); });
        remplir(QStringLiteral("E_TVAINTRA"), [&]() -> QString { return cli("TCLI_TVAINTRA"); });
        remplir(QStringLiteral("E_CLIUSER1"), [&]() -> QString { return cli("TCLI_USER1"); });
        remplir(QStringLiteral("E_CLIUSER2"), [&]() -> QString { return cli("TCLI_USER2"); });
    } catch (...) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FBLI/compo_entete_blstd"), office::erreurCourante()));
    }
}

void trait_entete_blstd(WordObject &xDOC, db::Recordset &Xcli, const DonneesBL &note, QWidget *Xform)
{
    reference::Trait_entete_fac(
        xDOC, Xcli, QString(), QString(), Xform,
        [&note](WordObject &doc, db::Recordset &cli, const QString &, const QString &, QWidget *,
                const QString &sufx) { compo_entete_blstd(doc, cli, note, sufx); },
        true);
}

bool Composer_BL(WordObject &word, const DonneesBL &note, db::Recordset &cli, QWidget *form)
{
    office::GWORD &w = Obj_Word();
    const core::Context &c = core::ctx();
    if (w.W_AffichageEntete(word))
        w.W_AffichageEntete(word, false);
    CarteDetailBL carte;
    if (!Localiser_Detail_BL(word, carte))
        return false;
    const QList<LigneEditionBL> lignes = Lire_Lignes_BL(*c.Db_Appli, note.numBL);
    const TotauxBL t = Remplir_Detail_BL(word, carte, note.valorise, note.numBL, note.numAff, lignes);

    const auto pied = [&](const char *signet, const QString &valeur) {
        if (!valeur.isEmpty())
            w.Remplir_Signet(word, QString::fromLatin1(signet), valeur);
    };
    pied("MODEXP", note.modExp);
    pied("MTHTPORT", note.fraisPort);
    pied("TRANSP", note.transp);
    pied("NBRCOL", note.nbrColis);
    pied("POIDS", note.poids);
    pied("NOTES", note.notes);
    // An unknown condition or mode prints no label.
    w.Remplir_Signet(
        word, QStringLiteral("SCOND"),
        Libelle_Code_BL(cli.text(QStringLiteral("TCLI_CondPaie")), c.Tab_TCDP_CODE, c.Tab_TCDP_libelle) +
            QStringLiteral(" par ") +
            Libelle_Code_BL(cli.text(QStringLiteral("TCLI_ModPaie")), c.Tab_ModeRegl_Code,
                            c.Tab_ModeRegl_Lib));
    office::compo_user_cli(word, cli);
    office::compo_notes_cli(word, cli);

    auto job = c.Db_Appli->openRecordset(
        QStringLiteral("SELECT TAFS_Cal, TAFS_LIBOPE, TAFS_DetailOpe, TAFS_USER1, TAFS_USER2, TAFS_Notes1, "
                       "TAFS_Notes2 FROM TAFS WHERE TAFS_NUMAFF = ?"),
        {note.numAff}, db::OpenMode::ReadOnly);
    if (!job->eof()) {
        const QString cal = texte(*job, "TAFS_Cal");
        auto rep = c.Db_Appli->openRecordset(QStringLiteral("SELECT TCAL_NOM FROM TCAL WHERE TCAL_CODE = ?"),
                                             {cal}, db::OpenMode::ReadOnly);
        w.Remplir_Signet(word, QStringLiteral("COMMERCIAL"), rep->eof() ? cal : texte(*rep, "TCAL_NOM"));
        const auto champ = [&](const char *signet, const char *nom, const QString &fin = {}) {
            const QString v = texte(*job, nom);
            if (!v.isEmpty())
                w.Remplir_Signet(word, QString::fromLatin1(signet), v + fin);
        };
        champ("LIBOPE", "TAFS_LIBOPE");
        champ("DETAIL", "TAFS_DetailOpe");
        champ("AFFUSER1", "TAFS_USER1");
        champ("AFFUSER2", "TAFS_USER2");
        champ("AFFNOTES1", "TAFS_Notes1", QStringLiteral(" "));
        champ("AFFNOTES2", "TAFS_Notes2", QStringLiteral(" "));
    }

    const double port = note.fraisPort.trimmed().isEmpty() ? 0.0 : core::Val_Decimal(note.fraisPort);
    const double remise = t.brut - t.net;
    const double total = (core::Decimal(t.net) + port).valeur();
    w.W_AffichageNotesBasPg(word);
    if (note.valorise) {
        // Untrimmed: a short amount keeps the blanks left of its first digit.
        w.Remplir_Signet(word, QStringLiteral("SHTBRUT"), nombre(t.brut, "## ### ##0.00"));
        w.Remplir_Signet(word, QStringLiteral("SREM"), nombre(remise, "# ### ##0.00"));
        w.Remplir_Signet(word, QStringLiteral("FRPORT"), nombre(port, "## ### ##0.00"));
        w.Remplir_Signet(word, QStringLiteral("SHTNET"), nombre(total, "## ### ##0.00"));
    }
    trait_entete_blstd(word, cli, note, form);
    return true;
}

} // namespace delivery
