#include "reference/acomptes.h"

#include "core/context.h"
#include "core/errors.h"
#include "db/database.h"
#include "db/recordset.h"
#include "reference/regles.h"
#include "core/valeurs.h"

#include <QHash>
#include <optional>
#include <vector>

namespace reference {

namespace {

db::Database &base(const std::unique_ptr<db::Database> &d, const char *nom)
{
    if (!d)
        throw core::AppError(core::ErrObjectNotSet,
                             QStringLiteral("Variable objet non définie (%1)").arg(QLatin1String(nom)));
    return *d;
}

struct Acompte {
    qint64 numPiece = 0;
    qint64 numLig = 0;
    QString numAff;
    QString codTva;
    double montant = 0;
    QVariant datCrea;
};

// The job's shares first, then the customer's "*" ones; a join, so read-only.
std::vector<Acompte> acomptes(db::Database &enc, const QString &prefixe, const QString &numAff,
                              const QString &codCli)
{
    auto rs = enc.openRecordset(
        QStringLiteral(
            "SELECT TENC_DETAIL_NumPiece, TENC_DETAIL_NumLig, TENC_DETAIL_NumAff, "
            "TENC_DETAIL_Montant, TENC_DETAIL_CodTvaFact, TENC_DatCrea "
            "FROM %1TENC_DETAIL LEFT JOIN %1TENC ON TENC_NUMPIECE = TENC_DETAIL_NumPiece "
            "WHERE TENC_DETAIL_TYPE = 'A' AND ((TENC_DETAIL_NumAff = ? AND TENC_DETAIL_NumAff <> '*' "
            "AND TENC_DETAIL_NumAff <> '') OR (TENC_DETAIL_NumAff = '*' AND TENC_TIERS = ?)) "
            "ORDER BY CASE WHEN TENC_DETAIL_NumAff = '*' THEN 1 ELSE 0 END, TENC_DETAIL_NumPiece, "
            "TENC_DETAIL_NumLig")
            .arg(prefixe),
        {numAff, codCli}, db::OpenMode::ReadOnly);
    std::vector<Acompte> result;
    for (; !rs->eof(); rs->moveNext()) {
        if (rs->isNull(QStringLiteral("TENC_DETAIL_Montant")))
            throw core::AppError(core::ErrInvalidUseOfNull,
                                 QStringLiteral("Utilisation incorrecte de Null (TENC_DETAIL_Montant)"));
        result.push_back(
            {rs->toInt(QStringLiteral("TENC_DETAIL_NumPiece")),
             rs->toInt(QStringLiteral("TENC_DETAIL_NumLig")), rs->text(QStringLiteral("TENC_DETAIL_NumAff")),
             rs->text(QStringLiteral("TENC_DETAIL_CodTvaFact")),
             rs->toDouble(QStringLiteral("TENC_DETAIL_Montant")), rs->value(QStringLiteral("TENC_DatCrea"))});
    }
    return result;
}

// Writes a share by its key; false when it is no longer a free down payment (another workstation
// allocated it since it was read).
bool allouer(db::Database &enc, const QString &prefixe, const Acompte &a, const QString &numFact,
             const QString &numAff, std::optional<double> montant)
{
    QString sql = QStringLiteral("UPDATE ") + prefixe + QStringLiteral("TENC_DETAIL SET TENC_DETAIL_TYPE = 'F', TENC_DETAIL_NumFact = ?, "
                                 "TENC_DETAIL_NumAff = ?");
    QVariantList valeurs{numFact, numAff};
    if (montant) {
        sql += QStringLiteral(", TENC_DETAIL_Montant = ?");
        valeurs.append(*montant);
    }
    sql += QStringLiteral(
        " WHERE TENC_DETAIL_NumPiece = ? AND TENC_DETAIL_NumLig = ? AND TENC_DETAIL_TYPE = 'A'");
    valeurs << a.numPiece << a.numLig;
    return enc.execute(sql, valeurs) > 0;
}

} // namespace

double Calcul_Acptes_Recus(const QString &numAff, const QString &codCli, double &total, DateAcomptes &date)
{
    return Calcul_Acptes_Recus(base(core::ctx().Db_Encaissement, "Db_Encaissement"), QString(), numAff, codCli,
                               total, date);
}

double Calcul_Acptes_Recus(db::Database &enc, const QString &prefixe, const QString &numAff,
                           const QString &codCli, double &total, DateAcomptes &date)
{
    double somme = 0;
    DateAcomptes derniere;
    for (const Acompte &a : acomptes(enc, prefixe, numAff, codCli)) {
        somme += a.montant;
        if (somme != 0 && !a.datCrea.isNull())
            derniere = {DateAcomptes::Etat::Date, a.datCrea.toDateTime().date()};
        else
            derniere = {DateAcomptes::Etat::Nulle, QDate()};
    }
    total = somme;
    date = derniere;
    return somme;
}

void Affecter_Acptes_Recus(const QString &numAff, const QString &codCli, const QString &numFact,
                           double montant)
{
    db::Database &enc = base(core::ctx().Db_Encaissement, "Db_Encaissement");
    db::Transaction t(enc);
    Affecter_Acptes_Recus(enc, QString(), numAff, codCli, numFact, montant);
    t.commit();
}

void Affecter_Acptes_Recus(db::Database &enc, const QString &prefixe, const QString &numAff,
                           const QString &codCli, const QString &numFact, double montant)
{
    double reste = montant;
    for (const Acompte &a : acomptes(enc, prefixe, numAff, codCli)) {
        if (reste == 0)
            break;
        const double m = a.montant;
        if (core::Arrondi(reste - m, 2) >= 0) {
            if (allouer(enc, prefixe, a, numFact, numAff, std::nullopt))
                reste = core::Arrondi(reste - m, 2);
            continue;
        }
        if (!allouer(enc, prefixe, a, numFact, numAff, reste))
            continue;
        const qint64 numLig =
            enc.scalar(QStringLiteral("SELECT MAX(TENC_DETAIL_NumLig) FROM %1TENC_DETAIL "
                                      "WHERE TENC_DETAIL_NumPiece = ?")
                           .arg(prefixe),
                       {a.numPiece})
                .toLongLong() +
            1;
        enc.execute(
            QStringLiteral("INSERT INTO ") + prefixe +
                QStringLiteral("TENC_DETAIL (TENC_DETAIL_NumPiece, TENC_DETAIL_NumLig, "
                           "TENC_DETAIL_TYPE, TENC_DETAIL_NumFact, TENC_DETAIL_Montant, "
                           "TENC_DETAIL_NumAff, TENC_DETAIL_CodTvaFact) VALUES (?, ?, 'A', '', ?, ?, ?)"),
            {a.numPiece, numLig, m - reste, a.numAff, a.codTva});
        reste = 0;
    }
}

int Calcul_Encours_Cli(const QString &codCli, double &encours, double &echu)
{
    if (codCli.isEmpty())
        return 0;
    db::Database &appli = base(core::ctx().Db_Appli, "Db_Appli");
    auto rs = appli.openRecordset(
        QStringLiteral(
            "SELECT TFAC_DATFACT, TFAC_ModRegl, TFAC_condpaie, TFAC_MtHT, TFAC_FRAISTRANSP, "
            "TFAC_FRAISFAC, TFAC_MtTVA, TFAC_CodTVAport, TFAC_CodTVAFraisFac, TFAC_REGLE FROM TFAC "
            "WHERE TFAC_CodCli = ? AND TFAC_NumFact NOT LIKE 'PF-%' AND TFAC_MtHT > 0 "
            "ORDER BY TFAC_NumFact"),
        {codCli}, db::OpenMode::ReadOnly);
    if (rs->eof())
        return 0;

    auto tcdp = appli.openTable(QStringLiteral("TCDP"), db::OpenMode::ReadOnly);
    tcdp->setIndex(QStringLiteral("PrimaryKey"));
    // Each payment condition is read once; empty numbers count as 0.
    struct Condition {
        qint16 jours = 0, le = 0;
        bool fdm = false;
    };
    QHash<QString, std::optional<Condition>> conditions;
    const auto condition = [&](const QString &code) -> std::optional<Condition> {
        auto it = conditions.constFind(code);
        if (it != conditions.constEnd())
            return it.value();
        std::optional<Condition> trouvee;
        if (!code.isEmpty() && tcdp->seek(QStringLiteral("="), {code}))
            trouvee = Condition{qint16(tcdp->toInt(QStringLiteral("TCDP_Jours"))),
                                qint16(tcdp->toInt(QStringLiteral("TCDP_le"))),
                                tcdp->toBool(QStringLiteral("TCDP_FDM"))};
        conditions.insert(code, trouvee);
        return trouvee;
    };
    TauxTVA tva;
    // Fields by position: the names are looked up once, not for each of many invoices.
    enum { Date, Mode, Cond, HT, Transport, Frais, TVA, CodPort, CodFrais, Regle };
    const auto nombre = [&](int champ) {
        const QVariant v = rs->value(champ);
        return v.isNull() ? 0.0 : v.toDouble();
    };
    const auto texte = [&](int champ) { return rs->value(champ).toString(); };
    const QDate aujourdhui = QDate::currentDate();
    double du = 0, enRetard = 0;
    for (; !rs->eof(); rs->moveNext()) {
        const double transport = nombre(Transport);
        const double frais = nombre(Frais);
        const double montantTva =
            nombre(TVA) + tva.montant(transport, texte(CodPort)) + tva.montant(frais, texte(CodFrais));
        const double ttc = nombre(HT) + transport + frais + montantTva;
        const double reste = core::Arrondi(ttc - nombre(Regle), 2);
        if (reste <= 0)
            continue;
        QDate echeance = rs->value(Date).toDateTime().date();
        if (texte(Mode) == QLatin1String("TRT")) {
            if (const std::optional<Condition> cdp = condition(texte(Cond)))
                echeance = Calcul_Date_Regl(echeance, cdp->jours, cdp->fdm, cdp->le);
        }
        du += reste;
        if (echeance.isValid() && echeance < aujourdhui)
            enRetard += reste;
    }
    encours = du;
    echu = enRetard;
    return 1;
}

} // namespace reference
