#include "reports/declarationtva.h"

#include "core/context.h"
#include "core/trad.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "invoicing/totauxfac.h"
#include "office/rpt_requete.h"
#include "reference/montantligne.h"
#include "reference/regles.h"
#include "report/formulaliteral.h"

#include <QDate>
#include <QHash>
#include <cmath>

namespace reports {

namespace {

const QString codeInconnu = QStringLiteral("Erreur interne: Code TVA non reconnu !!!");

// One VAT code of a statement side and what the run adds to it.
struct CodeTVA {
    QString code;
    double taux = 0;
    QString compte;
    double base = 0, tva = 0;
};

// The VAT codes of a side in key order, found by their text.
class TableCodes
{
public:
    void ajouter(const CodeTVA &c)
    {
        if (!m_index.contains(c.code))
            m_index.insert(c.code, int(m_codes.size()));
        m_codes.append(c);
    }
    CodeTVA *trouver(const QString &code)
    {
        const auto it = m_index.constFind(code);
        return it == m_index.constEnd() ? nullptr : &m_codes[*it];
    }
    const QList<CodeTVA> &codes() const { return m_codes; }

private:
    QList<CodeTVA> m_codes;
    QHash<QString, int> m_index;
};

// Sums of cents kept to the cent.
double somme(double a, double b)
{
    return core::Arrondi(core::Decimal(a) + core::Decimal(b), 2);
}

// The bounds of a run: the month, or January to the end of the month.
std::pair<QDate, QDate> bornes(int mois, int annee, int run)
{
    const QDate debutMois(annee, mois, 1);
    return {run == RunAnnee ? QDate(annee, 1, 1) : debutMois, debutMois.addMonths(1)};
}

// The code a supplier invoice's default code text gives: the number its leading digits make,
// as decimal text ("0" when it begins with none).
QString codeParDefaut(const QString &texte)
{
    const QString t = texte.trimmed();
    qsizetype n = 0;
    while (n < t.size() && t.at(n).isDigit() && t.at(n).unicode() < 128)
        ++n;
    const QString chiffres = t.left(n);
    bool ok = false;
    const qulonglong v = chiffres.toULongLong(&ok);
    return ok ? QString::number(v) : QStringLiteral("0");
}

// An invoice of the program as the statement reads it.
struct Facture {
    QString code, codePort, codeFrais;
    double mtHT = 0, mtTVA = 0, port = 0, frais = 0, escompte = 0;
    bool tvaNulle = true;
    bool avecLignes = false;
    QList<invoicing::LigneTotal> lignes;
};

} // namespace

TraitementTVA traiter_encaissements(db::Database &appli, int mois, int annee, int run)
{
    TraitementTVA r;
    TableCodes codes;
    {
        auto rs =
            appli.openRecordset(QStringLiteral("SELECT TTVA_Code, TTVA_Taux FROM TTVA ORDER BY TTVA_Code"),
                                {}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            codes.ajouter(
                {rs->text(QStringLiteral("TTVA_Code")),
                 core::Arrondi(core::Decimal::simple(float(rs->toDouble(QStringLiteral("TTVA_Taux")))), 2),
                 {}});
    }
    reference::TauxTVA taux(appli);
    double baseAn = 0, tvaAn = 0;
    // A base at a code: the VAT at that code's rate, 0 (and the message once per row) for a
    // code the table lacks, which still counts in the year sums.
    auto ajouter = [&](const QString &code, double base, std::optional<double> tva, int lignes) {
        CodeTVA *c = codes.trouver(code);
        double montant = 0;
        if (!c) {
            for (int i = 0; i < lignes; ++i)
                r.messages.append(core::TRAD(codeInconnu));
        } else {
            montant = tva ? *tva : taux.montant(base, code);
            c->base = somme(c->base, base);
            c->tva = somme(c->tva, montant);
        }
        baseAn = somme(baseAn, base);
        tvaAn = somme(tvaAn, montant);
    };
    auto compter = [&](const Facture &f) {
        bool parEntete = !f.avecLignes;
        invoicing::ProduitsFacture p;
        if (f.avecLignes) {
            p = invoicing::Produits_Lignes(f.lignes, f.escompte, taux);
            // Lines that do not give the stored amounts (a total typed over them) leave the
            // invoice at its header code, as it was charged.
            parEntete = core::Arrondi(p.produits, 2) != core::Arrondi(f.mtHT, 2) ||
                        core::Arrondi(p.tva, 2) != core::Arrondi(f.mtTVA, 2);
        }
        if (parEntete) {
            ajouter(f.code, f.mtHT, f.tvaNulle ? std::nullopt : std::optional<double>(f.mtTVA), 1);
        } else {
            for (const invoicing::BaseTVA &b : p.bases) {
                int lignes = 0;
                for (const invoicing::LigneTotal &l : f.lignes)
                    if (l.codeTVA == b.code &&
                        l.type.trimmed().compare(QLatin1String("X"), Qt::CaseInsensitive) != 0)
                        ++lignes;
                ajouter(b.code, b.base, std::nullopt, lignes);
            }
        }
        if (f.port != 0)
            ajouter(f.codePort, f.port, std::nullopt, 1);
        if (f.frais != 0)
            ajouter(f.codeFrais, f.frais, std::nullopt, 1);
    };

    const auto [debut, fin] = bornes(mois, annee, run);
    auto rs = appli.openRecordset(
        QStringLiteral(
            "SELECT f.TFAC_NumFact, f.TFAC_MtHT, f.TFAC_MtTVA, f.TFAC_CodTVA, f.TFAC_FRAISTRANSP, "
            "f.TFAC_CodTVAport, f.TFAC_FRAISFAC, f.TFAC_CodTVAFraisFac, f.TFAC_TxESC, "
            "d.TFAC_DETAIL_NumFact, d.TFAC_DETAIL_TypLig, d.TFAC_DETAIL_Qte, d.TFAC_DETAIL_PrixVenUnitHT, "
            "d.TFAC_DETAIL_PCRemise, d.TFAC_DETAIL_CodTVA "
            "FROM TFAC f LEFT JOIN TFAC_DETAIL d ON d.TFAC_DETAIL_NumFact = f.TFAC_NumFact "
            "WHERE f.TFAC_DATFACT >= ? AND f.TFAC_DATFACT < ? AND SUBSTR(f.TFAC_NumFact, 1, 3) <> 'PF-' "
            "ORDER BY f.TFAC_DATFACT, f.TFAC_NumFact, d.TFAC_DETAIL_NumLig"),
        {debut, fin}, db::OpenMode::ReadOnly);
    const int iNum = 0, iHT = 1, iTVA = 2, iCode = 3, iPort = 4, iCodePort = 5, iFrais = 6, iCodeFrais = 7,
              iEsc = 8, iLigne = 9, iType = 10, iQte = 11, iPrix = 12, iRemise = 13, iCodeLigne = 14;
    auto nombre = [&](int i) { return rs->value(i).toDouble(); };
    QString courante;
    Facture f;
    bool enCours = false;
    for (; !rs->eof(); rs->moveNext()) {
        const QString num = rs->value(iNum).toString();
        if (!enCours || num != courante) {
            if (enCours)
                compter(f);
            enCours = true;
            courante = num;
            f = Facture();
            f.mtHT = nombre(iHT);
            f.tvaNulle = rs->value(iTVA).isNull();
            f.mtTVA = nombre(iTVA);
            f.code = rs->value(iCode).toString();
            f.port = nombre(iPort);
            f.codePort = rs->value(iCodePort).toString();
            f.frais = nombre(iFrais);
            f.codeFrais = rs->value(iCodeFrais).toString();
            f.escompte = nombre(iEsc);
        }
        if (rs->value(iLigne).isNull())
            continue;
        f.avecLignes = true;
        // A line without quantity (a text line) counts 0.
        const QVariant qte = rs->value(iQte);
        const double montant =
            qte.isNull() ? 0 : reference::Montant_Ligne(qte.toDouble(), nombre(iPrix), nombre(iRemise));
        f.lignes.append({qte.isNull() ? QStringLiteral("X") : rs->value(iType).toString(), montant,
                         rs->value(iCodeLigne).toString(), false});
    }
    if (enCours)
        compter(f);
    r.lignesLues = enCours;
    if (run == RunAnnee && enCours) {
        r.baseAn = baseAn;
        r.tvaAn = tvaAn;
        return r;
    }
    for (const CodeTVA &c : codes.codes()) {
        if (c.tva == 0)
            continue;
        r.lignes.append({c.taux, {}, c.base, c.tva});
        r.total = somme(r.total, c.tva);
    }
    return r;
}

TraitementTVA traiter_reglements(db::Database &achats, int mois, int annee, int run)
{
    TraitementTVA r;
    TableCodes codes;
    {
        auto rs = achats.openRecordset(
            QStringLiteral("SELECT TTVA_Code, TTVA_Taux, TTVA_COMPTE FROM TTVA ORDER BY TTVA_Code"), {},
            db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            codes.ajouter({rs->text(QStringLiteral("TTVA_Code")), rs->toDouble(QStringLiteral("TTVA_Taux")),
                           rs->text(QStringLiteral("TTVA_COMPTE"))});
    }
    const auto [debut, fin] = bornes(mois, annee, run);

    // The receptions each invoice of the period covers, with the price and code of their order
    // line (matched on order, supplier reference and, when the reception names one, article).
    struct Reception {
        double base = 0;
        QString code;
    };
    QHash<QString, QList<Reception>> receptions;
    {
        auto rs = achats.openRecordset(
            QStringLiteral("SELECT b.TCMD_DETAIL_BL_NUMFACT, b.TCMD_DETAIL_BL_Qte, d.TCMD_DETAIL_PrixUnit, "
                           "d.TCMD_DETAIL_PCRemise, d.TCMD_DETAIL_CodTVA FROM TFAF f "
                           "JOIN TCMD_DETAIL_BL b ON b.TCMD_DETAIL_BL_NUMFACT = f.TFAF_NumFact "
                           "AND b.TCMD_DETAIL_BL_NumCmde = f.TFAF_NumCmde "
                           "JOIN TCMD_DETAIL d ON d.TCMD_DETAIL_NUMCMDE = b.TCMD_DETAIL_BL_NumCmde "
                           "AND d.TCMD_DETAIL_RefFourn = b.TCMD_DETAIL_BL_RefFourn "
                           "AND (COALESCE(b.TCMD_DETAIL_BL_Codart, '') = '' OR d.TCMD_DETAIL_CodArt = "
                           "b.TCMD_DETAIL_BL_Codart) "
                           "WHERE f.TFAF_DATFACT >= ? AND f.TFAF_DATFACT < ? AND f.TFAF_NumCmde <> '*' "
                           "ORDER BY b.TCMD_DETAIL_BL_NUMFACT, d.TCMD_DETAIL_Imput"),
            {debut, fin}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext()) {
            const double base =
                core::Arrondi(core::Decimal(rs->value(1).toDouble()) *
                                  core::Decimal(rs->value(2).toDouble()).remise(rs->value(3).toDouble()),
                              2);
            receptions[rs->value(0).toString()].append({base, rs->value(4).toString()});
        }
    }

    double baseAn = 0, tvaAn = 0;
    auto rs = achats.openRecordset(
        QStringLiteral(
            "SELECT f.TFAF_NumFact, f.TFAF_NumCmde, f.TFAF_MtHT, f.TFAF_MtTVA, f.TFAF_CODTVADEF, "
            "c.TCMD_NumCmde FROM TFAF f LEFT JOIN TCMD c ON c.TCMD_NumCmde = f.TFAF_NumCmde "
            "WHERE f.TFAF_DATFACT >= ? AND f.TFAF_DATFACT < ? ORDER BY f.TFAF_DATFACT, f.TFAF_NumFact"),
        {debut, fin}, db::OpenMode::ReadOnly);
    for (; !rs->eof(); rs->moveNext()) {
        r.lignesLues = true;
        const QString num = rs->value(0).toString();
        const QString commande = rs->value(1).toString();
        const double base = core::Arrondi(rs->value(2).toDouble(), 2);
        const double tva = core::Arrondi(rs->value(3).toDouble(), 2);
        baseAn = somme(baseAn, base);
        tvaAn = somme(tvaAn, tva);
        // The whole invoice at its default code: a "*" one, one whose order TCMD lacks, one
        // without receptions or whose receptions do not give its amounts to the cent.
        auto aDefaut = [&] {
            const QString code = codeParDefaut(rs->value(4).toString());
            CodeTVA *c = codes.trouver(code);
            if (!c) {
                r.messages.append(core::TRAD(codeInconnu) + QLatin1Char(' ') + num);
                return;
            }
            c->base = somme(c->base, base);
            c->tva = somme(c->tva, tva);
        };
        if (commande == QLatin1String("*") || rs->value(5).isNull()) {
            aDefaut();
            continue;
        }
        const QList<Reception> lignes = receptions.value(num);
        if (lignes.isEmpty()) {
            aDefaut();
            continue;
        }
        QList<double> tvas;
        double sommeBases = 0, sommeTva = 0;
        for (const Reception &l : lignes) {
            const CodeTVA *c = codes.trouver(l.code);
            const double t =
                c ? core::Arrondi(core::Decimal(l.base) * core::Decimal(c->taux).pourcent(), 2) : 0;
            tvas.append(t);
            sommeBases = somme(sommeBases, l.base);
            sommeTva = somme(sommeTva, t);
        }
        if (sommeBases != base || sommeTva != tva) {
            aDefaut();
            continue;
        }
        for (qsizetype i = 0; i < lignes.size(); ++i) {
            if (CodeTVA *c = codes.trouver(lignes.at(i).code)) {
                c->base = somme(c->base, lignes.at(i).base);
                c->tva = somme(c->tva, tvas.at(i));
            }
        }
    }
    if (run == RunAnnee && r.lignesLues) {
        r.baseAn = baseAn;
        r.tvaAn = tvaAn;
        return r;
    }
    // The month's VAT by class of account, each code counted in whole units.
    double baseImmo = 0, tvaImmo = 0, baseBiens = 0, tvaBiens = 0;
    for (const CodeTVA &c : codes.codes()) {
        if (c.tva == 0)
            continue;
        const double b = std::floor(c.base), t = std::floor(c.tva);
        if (c.compte.startsWith(QLatin1String("44562"))) {
            baseImmo += b;
            tvaImmo += t;
        } else {
            baseBiens += b;
            tvaBiens += t;
        }
        r.total += t;
    }
    if (baseImmo != 0)
        r.lignes.append({0, core::TRAD(QStringLiteral("Immobilisations")), baseImmo, tvaImmo});
    if (baseBiens != 0)
        r.lignes.append({0, core::TRAD(QStringLiteral("Biens et services")), baseBiens, tvaBiens});
    return r;
}

QString Format_TVA(double montant)
{
    return core::Format_Nombre(montant, QStringLiteral("### ### ##0")).trimmed();
}

std::optional<int> anneeSaisie(const QString &texte)
{
    bool ok = false;
    const int a = texte.trimmed().toInt(&ok);
    if (!ok || a < 1900 || a > 9999)
        return std::nullopt;
    return a;
}

std::optional<double> entierSaisi(const QString &texte)
{
    QString t = texte;
    t.remove(QLatin1Char(' '));
    t.remove(QChar(0x00A0));
    t.remove(QChar(0x202F));
    if (t.isEmpty())
        return 0.0;
    try {
        return std::floor(core::Val_Decimal(t));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<QString> Montant_A_Payer(const QString &tvaEncaissee, const QString &tvaRecuperable,
                                       const QString &credit)
{
    const std::optional<double> c = entierSaisi(credit);
    if (!c)
        return std::nullopt;
    const double total = entierSaisi(tvaEncaissee).value_or(0) - entierSaisi(tvaRecuperable).value_or(0) - *c;
    if (total > 0)
        return Format_TVA(total);
    if (total < 0)
        return QLatin1Char('(') + Format_TVA(-total) + QLatin1Char(')');
    return QString();
}

void requeteTVA(const EtatTVA &etat, int sortie)
{
    const core::Context &c = core::ctx();
    office::RequeteRpt &r = office::requete();
    r.vider();
    r.Rpt_Fichier = QStringLiteral("IMPTVA.RPT");
    r.Rpt_Base(1) = c.Rep_Appli + c.Nom_Appli;
    r.Rpt_Table(1).clear();
    int slot = 0;
    auto mettre = [&](const QString &formule, const QVariant &valeur) {
        ++slot;
        r.Rpt_Formule(slot) = formule;
        r.Rpt_Valeur(slot) = report::formulaLiteral(valeur);
    };
    mettre({}, etat.mois);
    mettre({}, etat.annee);
    int n = 0;
    for (const LigneTVA &l : etat.encaissements) {
        const QString i = QString::number(++n);
        mettre(QStringLiteral("{@TAUXENC") + i + QLatin1Char('}'), l.taux);
        mettre(QStringLiteral("{@BASEENC") + i + QLatin1Char('}'), l.base);
        mettre(QStringLiteral("{@TVAENC") + i + QLatin1Char('}'), l.tva);
    }
    n = 0;
    for (const LigneTVA &l : etat.reglements)
        mettre(QStringLiteral("{@TVAREG") + QString::number(++n) + QLatin1Char('}'), l.tva);
    if (!etat.credit.trimmed().isEmpty())
        mettre(QStringLiteral("{@CREDITTVA}"), entierSaisi(etat.credit).value_or(0));
    r.Rpt_Sortie = qint16(sortie);
}

} // namespace reports
