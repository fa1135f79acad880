// The custom job's delivery note as a Word document: body bookmarks, the work table or the units
// table, the valuation totals and the page headers.
#include "delivery/fblismedition.h"

#include "delivery/fbliedition.h"
#include "delivery/fblismregles.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/values.h"
#include "invoicing/factures.h"
#include "office/remplirsignets.h"
#include "reference/entetefac.h"

#include <QHash>
#include <cmath>
#include <functional>

namespace delivery {

using office::Obj_Word;
using office::texteChamp;
using office::WordObject;

namespace {

const QString CODART = QStringLiteral("CODART");
const QString kPolice = QStringLiteral("Times New Roman");

// One step of the click: a failure is said and the composition goes on with the next.
void etape(const std::function<void()> &f)
{
    try {
        f();
    } catch (...) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FBLISM/cmd_editer_click"), office::erreurCourante()));
    }
}

QString dateTexte(const QVariant &v)
{
    if (v.isNull())
        return QString();
    const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    return d.isValid() ? forms::dateText(d) : texteChamp(v);
}

// The job's row as the document reads it.
std::unique_ptr<db::Recordset> lireAffaire(const QString &numAff)
{
    return core::ctx().Db_Appli->openRecordset(QStringLiteral("SELECT * FROM TAFF WHERE TAFF_Numaff = ?"),
                                               {numAff}, db::OpenMode::ReadOnly);
}

QString champ(const db::Recordset &rs, const char *nom)
{
    return texteChamp(rs.value(QString::fromLatin1(nom)));
}

// The label of a code in a code table of the program's database, the code itself when absent.
QString libelle(const char *table, const char *cle, const char *lib, const QString &code)
{
    const db::ResultRows r =
        core::ctx().Db_Appli->readRows(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                           .arg(QLatin1String(lib), QLatin1String(table), QLatin1String(cle)),
                                       {code});
    return r.isEmpty() ? code : texteChamp(r.value(0, 0));
}

// A pre-invoice line's prices.
struct PrixBLS {
    double pb = 0, r = 0;
};

void formatCellule(WordObject &word, bool gras)
{
    Obj_Word().W_FormatCaracteres(word, 10, 0, kPolice, gras ? 1 : 0);
}

void tableauTravail(WordObject &word, const DonneesBLS &note)
{
    office::GWORD &w = Obj_Word();
    const core::Context &c = core::ctx();
    const QStringList carte = Carte_Colonnes_BL(word, Signets_Detail_BLS());
    // No starting cell without a name in the first column.
    if (carte.isEmpty() || carte.first().isEmpty())
        return;
    w.W_EditionAtteindre(word, carte.first());
    const QList<LigneTravailBLS> lignes = Lire_Travail_BLS(*c.Db_Loc);
    if (lignes.isEmpty())
        return;
    QHash<QString, PrixBLS> prix;
    const db::ResultRows pf = c.Db_Appli->readRows(
        QStringLiteral(
            "SELECT TFAC_DETAIL_Codart, TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_PCRemise FROM TFAC_DETAIL "
            "WHERE TFAC_DETAIL_NumFact = ? ORDER BY TFAC_DETAIL_NumLig"),
        {invoicing::Numero_Prefacture(note.numAff)});
    for (int i = 0; i < pf.size(); ++i) {
        const QString code = texteChamp(pf.value(i, 0)).toUpper();
        if (!prix.contains(code))
            prix.insert(code, PrixBLS{pf.value(i, 1).toDouble(), pf.value(i, 2).toDouble()});
    }
    const int nbrDec = c.Stock_NBRDEC;
    const QString motifPieces =
        nbrDec > 0 ? QStringLiteral("# ##0.") + QString(nbrDec, QLatin1Char('0')) : QStringLiteral("# ##0");
    QString precedent = QStringLiteral("-1");
    for (const LigneTravailBLS &l : lignes) {
        etape([&] {
            if (l.ordre != precedent) {
                for (const QString &nom : carte) {
                    if (nom == CODART) {
                        formatCellule(word, true);
                        w.W_Insertion(word, l.ordre == u"1" ? QStringLiteral("Pièces")
                                                            : QStringLiteral("Main d'oeuvre"));
                    }
                    w.W_CelluleSuiv(word);
                }
                precedent = l.ordre;
            }
            const auto p = prix.constFind(l.code.toUpper());
            const bool valeurs = p != prix.constEnd() && note.valorise;
            double pn = 0;
            if (p != prix.constEnd())
                pn = core::Arrondi(core::Decimal(p->pb).remise(p->r), 2);
            QHash<QString, QString> v;
            v.insert(CODART, l.code + QStringLiteral("   "));
            v.insert(QStringLiteral("LIBART"), l.lib);
            v.insert(QStringLiteral("QTE"),
                     core::Format_Nombre(l.qte, l.ordre == u"1" ? motifPieces : QStringLiteral("# ##0.00"))
                         .trimmed());
            if (valeurs) {
                const QString motif = QStringLiteral("# ##0.00");
                v.insert(QStringLiteral("PUBRUT"), core::Format_Nombre(p->pb, motif));
                v.insert(QStringLiteral("PCREM"), core::Format_Nombre(p->r, motif));
                v.insert(QStringLiteral("PUNET"), core::Format_Nombre(pn, motif));
                v.insert(QStringLiteral("MTNET"), core::Format_Nombre(l.qte * pn, motif));
            }
            for (const QString &nom : carte) {
                formatCellule(word, false);
                const auto t = nom.isEmpty() ? v.constEnd() : v.constFind(nom);
                if (t != v.constEnd())
                    w.W_Insertion(word, *t);
                w.W_CelluleSuiv(word);
            }
        });
    }
}

void tableauUnites(WordObject &word, const DonneesBLS &note)
{
    office::GWORD &w = Obj_Word();
    const QStringList carte = Carte_Colonnes_BL(word, Signets_Unites_BLS());
    if (carte.isEmpty() || carte.first().isEmpty())
        return;
    w.W_EditionAtteindre(word, carte.first());
    const QStringList &noms = Signets_Unites_BLS();
    for (int k = 0; k < note.unites.size(); ++k) {
        const QStringList &entree = note.unites.at(k);
        etape([&] {
            for (const QString &nom : carte) {
                formatCellule(word, k == 0);
                const int i = nom.isEmpty() ? -1 : int(noms.indexOf(nom));
                if (i >= 0 && i < entree.size())
                    w.W_Insertion(word, entree.at(i));
                w.W_CelluleSuiv(word);
            }
        });
    }
}

void totaux(WordObject &word, const DonneesBLS &note)
{
    office::GWORD &w = Obj_Word();
    const double ht = core::Val_Decimal(note.mtHT);
    const double tva = core::Val_Decimal(note.mtTVA);
    const double ttc = (core::Decimal(ht) + tva).valeur();
    w.W_AffichageNotesBasPg(word);
    w.Remplir_Signet(word, QStringLiteral("SHTNET"),
                     core::Format_Nombre(std::fabs(ht), QStringLiteral("## ### ##0.00")));
    w.Remplir_Signet(word, QStringLiteral("SMTTVA"),
                     core::Format_Nombre(std::fabs(tva), QStringLiteral("# ### ##0.00")));
    w.Remplir_Signet(word, QStringLiteral("STTC"),
                     core::Format_Nombre(std::fabs(ttc), QStringLiteral("## ### ##0.00")) + QLatin1Char(' ') +
                         core::ctx().ParamG_LIBDEV1);
}

} // namespace

const QStringList &Signets_Detail_BLS()
{
    static const QStringList noms = {
        QStringLiteral("CODART"), QStringLiteral("LIBART"), QStringLiteral("QTE"),  QStringLiteral("PUBRUT"),
        QStringLiteral("PCREM"),  QStringLiteral("PUNET"),  QStringLiteral("MTNET")};
    return noms;
}

const QStringList &Signets_Unites_BLS()
{
    static const QStringList noms = {QStringLiteral("DIMMAT1"), QStringLiteral("DIMMAT2"),
                                     QStringLiteral("DDATDEPOT"), QStringLiteral("DDATLIVR")};
    return noms;
}

void Compo_Entete_Blsm(WordObject &word, db::Recordset &cli, bool clientConnu, const DonneesBLS &note,
                       const QString &sufx)
{
    office::GWORD &w = Obj_Word();
    try {
        const auto remplir = [&](const QString &signet, const QString &valeur) {
            if (w.W_Existe_Signet(word, signet))
                w.W_Insertion(word, valeur);
        };
        const auto s = [&](const char *base) -> QString { return QString::fromLatin1(base) + sufx; };
        const auto c = [&](const char *nom) -> QString {
            if (!clientConnu)
                return QString();
            return champ(cli, nom);
        };
        const std::unique_ptr<db::Recordset> job = lireAffaire(note.numAff);
        const auto a = [&](const char *nom) { return job->eof() ? QString() : champ(*job, nom); };
        const QString contact = a("TAFF_CONTACT");

        if (clientConnu) {
            remplir(s("RS"), c("TCLI_RS"));
            Bloc_Adresse_BL(
                word, cli, QStringLiteral("ADR"),
                {QStringLiteral("TCLI_ADR1"), QStringLiteral("TCLI_ADR2"), QStringLiteral("TCLI_Adr3")},
                QStringLiteral("TCLI_CODP"), QStringLiteral("TCLI_VILLE"), QStringLiteral("TCLI_Pays"), sufx);
        }
        remplir(s("CONTACT"), contact);
        if (clientConnu) {
            remplir(s("TEL"), c("TCLI_TEL"));
            remplir(s("FAX"), c("TCLI_FAX"));
            QString tel, fax;
            reference::Tel_Contact(cli, contact, tel, fax);
            remplir(s("TEL1"), tel);
            remplir(s("FAX1"), fax);
            remplir(s("RSFact"), c("TCLI_RSFact"));
            Bloc_Adresse_BL(word, cli, QStringLiteral("ADRFACT"),
                            {QStringLiteral("TCLI_ADRFACT1"), QStringLiteral("TCLI_ADRFACT2"),
                             QStringLiteral("TCLI_ADRFACT3")},
                            QStringLiteral("TCLI_CODPFACT"), QStringLiteral("TCLI_VILLEFACT"),
                            QStringLiteral("TCLI_PAYSFACT"), sufx);
            remplir(s("CODCLI"), c("TCLI_CODE"));
        }
        remplir(s("NUMAFF"), note.numAff);
        remplir(s("NUMDEV"), a("TAFF_NUMDEV"));
        remplir(s("NUMCDECLI"), a("TAFF_NumCmde"));
        remplir(s("DATCREA"), job->eof() ? QString() : dateTexte(job->value(QStringLiteral("TAFF_DatCrea"))));
        remplir(s("NUMBL"), QStringLiteral("BL") + note.numAff + note.suffixe);
        remplir(s("DATBL"), note.datBL);
        // The E_ names have no suffix and are the same bookmarks in both passes: typed once, by
        // the pass without suffix (typed by each pass, the value showed twice).
        if (!sufx.isEmpty())
            return;
        remplir(QStringLiteral("E_CAL"), a("TAFF_Cal"));
        remplir(QStringLiteral("E_STYPTRAV"), a("TAFF_STYPTRAV"));
        if (clientConnu) {
            remplir(QStringLiteral("E_TVAINTRA"), c("TCLI_TVAINTRA"));
            remplir(QStringLiteral("E_CLIUSER1"), c("TCLI_USER1"));
            remplir(QStringLiteral("E_CLIUSER2"), c("TCLI_USER2"));
        }
    } catch (...) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FBLISM/compo_entete_blssm"), office::erreurCourante()));
    }
}

void Trait_Entete_Blssm(WordObject &word, db::Recordset &cli, bool clientConnu, const DonneesBLS &note,
                        QWidget *form)
{
    reference::Trait_entete_fac(
        word, cli, QString(), QString(), form,
        [&note, clientConnu](WordObject &doc, db::Recordset &c, const QString &, const QString &, QWidget *,
                             const QString &sufx) { Compo_Entete_Blsm(doc, c, clientConnu, note, sufx); },
        true);
}

void Composer_BLS(WordObject &word, const DonneesBLS &note, db::Recordset &cli, bool clientConnu,
                  QWidget *form)
{
    office::GWORD &w = Obj_Word();
    etape([&] {
        if (w.W_AffichageEntete(word))
            w.W_AffichageEntete(word, false);
    });
    etape([&] {
        const std::unique_ptr<db::Recordset> job = lireAffaire(note.numAff);
        if (job->eof())
            return;
        const db::Recordset &j = *job;
        const auto signet = [&](const char *nom, const QString &valeur) {
            etape([&] { w.Remplir_Signet(word, QString::fromLatin1(nom), valeur); });
        };
        const auto date = [&](const char *nom, const char *f) {
            const QString t = dateTexte(j.value(QString::fromLatin1(f)));
            if (!t.isEmpty())
                signet(nom, t);
        };
        signet("TYPVEH", champ(j, "TAFF_natveh"));
        if (!note.multiUnites) {
            signet("IMMAT", champ(j, "TAFF_immatr"));
            date("DATDEPOT", "TAFF_DatDepot");
            date("DATDEPOTPREV", "TAFF_DatDepotPrev");
            signet("COMPLIDENT", champ(j, "TAFF_ComplIdent"));
        }
        signet("DETAIL", champ(j, note.detailComm ? "TAFF_DetailOpeComm" : "TAFF_DetailOpe"));
        date("DATLIVR", "TAFF_DatSortieEff");
        const QString typTrav = champ(j, "TAFF_TYPTRAV");
        signet("TYPTRAV", libelle("TTYP", "TTYP_CODE", "TTYP_LIBELLE", typTrav));
        signet("STYPTRAV", champ(j, "TAFF_STYPTRAV"));
        const QString cal = champ(j, "TAFF_Cal");
        signet("COMMERCIAL", libelle("TCAL", "TCAL_CODE", "TCAL_NOM", cal));
        signet("CM", champ(j, "TAFF_CM"));
        if (clientConnu) {
            etape([&] { office::compo_user_cli(word, cli); });
            etape([&] { office::compo_notes_cli(word, cli); });
        }
        etape([&] { office::compo_user_aff(word, *job); });
        for (const char *n : {"1", "2"}) {
            const QVariant v = j.value(QStringLiteral("TAFF_notes") + QLatin1String(n));
            if (!v.isNull())
                signet(n[0] == '1' ? "AFFNOTES1" : "AFFNOTES2", texteChamp(v) + QLatin1Char(' '));
        }
    });
    if (!note.multiUnites) {
        if (note.gamme || note.nomenc)
            etape([&] { tableauTravail(word, note); });
    } else {
        etape([&] { tableauUnites(word, note); });
    }
    if (note.valorise)
        etape([&] { totaux(word, note); });
    etape([&] { Trait_Entete_Blssm(word, cli, clientConnu, note, form); });
}

} // namespace delivery
