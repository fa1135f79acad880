#include "jobs/kestrin.h"

#include "core/errors.h"
#include "core/reglages.h"
#include "core/routing.h"
#include "db/database.h"
#include "db/recordset.h"
#include "desktop/programs.h"
#include "jobs/unites.h"

#include <QDir>
#include <QProcess>

namespace jobs {

int remplirTMP_KESTRIN(db::Database &loc, db::Database &appli, const QString &numAff,
                       const std::optional<QString> &immatUnite)
{
    QString colonnes = QStringLiteral("TAFF_Numaff, TCLI_RS, TCLI_Adr1, TCLI_Adr2, TCLI_CodP, TCLI_Ville, "
                                      "TAFF_NatVeh, TAFF_Immatr");
    for (int n = 1; n <= 22; ++n)
        colonnes += QStringLiteral(", TAFF_USER%1").arg(n);
    colonnes +=
        QStringLiteral(", TAFF_ComplIdent, TPAR_Societe, TPAR_Adresse, TPAR_CP, TPAR_Ville, TPAR_DatEchQual");
    const QString marques =
        QStringLiteral("?") + QStringLiteral(", ?").repeated(int(colonnes.count(QLatin1Char(','))));

    // The source rows are read from the program's database by record sets: no path in SQL.
    QString source = QStringLiteral("SELECT TAFF.*, TCLI_RS, TCLI_Adr1, TCLI_Adr2, TCLI_CodP, TCLI_Ville");
    QVariantList params;
    if (immatUnite) {
        source += QStringLiteral(", TAFF_DETAIL_NumSeq, TAFF_DETAIL_Ident FROM (TAFF INNER JOIN TCLI ON "
                                 "TAFF_CodCli = TCLI_Code) LEFT JOIN TAFF_DETAIL ON TAFF_Numaff = "
                                 "TAFF_DETAIL_Numaff WHERE TAFF_Numaff = ? AND TAFF_DETAIL_Ident = ? "
                                 "ORDER BY TAFF_DETAIL_NumSeq");
        params = {numAff, *immatUnite};
    } else {
        source +=
            QStringLiteral(" FROM TAFF INNER JOIN TCLI ON TAFF_CodCli = TCLI_Code WHERE TAFF_Numaff = ?");
        params = {numAff};
    }
    auto rs = appli.openRecordset(source, params, db::OpenMode::ReadOnly);
    QVariantList societe = {QString(), QString(), QString(), QString(), QVariant()};
    if (!immatUnite) {
        auto tpar = appli.openRecordset(QStringLiteral("SELECT * FROM TPAR"), {}, db::OpenMode::ReadOnly);
        if (!tpar->eof())
            societe = {tpar->value(QStringLiteral("TPAR_TitreSoc")),
                       QVariant(tpar->value(QStringLiteral("TPAR_Adr1")).toString() + QLatin1Char(' ') +
                                tpar->value(QStringLiteral("TPAR_ADR2")).toString()),
                       tpar->value(QStringLiteral("TPAR_CODP")), tpar->value(QStringLiteral("TPAR_Ville")),
                       tpar->value(QStringLiteral("TPAR_DatEchQual"))};
    }

    db::Transaction t(loc);
    loc.execute(QStringLiteral("DELETE FROM TMP_KESTRIN"));
    int ecrites = 0;
    for (; !rs->eof(); rs->moveNext()) {
        const auto v = [&rs](const char *nom) { return rs->value(QString::fromLatin1(nom)); };
        QVariantList ligne;
        if (immatUnite)
            ligne << designationUnite(numAff, v("TAFF_DETAIL_NumSeq").toInt()) << v("TCLI_RS")
                  << v("TCLI_Adr1") << v("TCLI_Adr2") << v("TCLI_CodP") << v("TCLI_Ville") << v("TAFF_NatVeh")
                  << v("TAFF_DETAIL_Ident");
        else
            ligne << v("TAFF_Numaff") << v("TCLI_RS") << v("TCLI_Adr1") << v("TCLI_Adr2") << v("TCLI_CodP")
                  << v("TCLI_Ville") << v("TAFF_NatVeh") << v("TAFF_Immatr");
        for (int n = 1; n <= 22; ++n)
            ligne << rs->value(QStringLiteral("TAFF_USER%1").arg(n));
        // A unit hands the job's complementary identification over, not its own.
        ligne << v("TAFF_ComplIdent");
        ligne << societe;
        loc.execute(QStringLiteral("INSERT INTO TMP_KESTRIN (") + colonnes + QStringLiteral(") VALUES (") +
                        marques + QStringLiteral(")"),
                    ligne);
        ++ecrites;
    }
    t.commit();
    return ecrites;
}

QStringList commandeKestrin()
{
    const QVariant reglage = core::reglage(QString::fromLatin1(cleProgrammeKestrin));
    QStringList commande;
    if (reglage.typeId() == QMetaType::QStringList)
        commande = reglage.toStringList();
    else if (reglage.isValid() && !reglage.isNull())
        commande = QProcess::splitCommand(reglage.toString());
    commande.removeAll(QString());
    if (commande.isEmpty())
        commande = {QStringLiteral("kestrin/Kestrin")};
    if (QDir::isRelativePath(commande.first()) && commande.first().contains(QLatin1Char('/')))
        commande.first() = core::repertFamille() + commande.first();
    return commande;
}

void lancerKestrin()
{
    const QStringList commande = commandeKestrin();
    QString raison;
    if (!desktop::startProgram(commande.first(), commande.mid(1), QStringLiteral("Kestrin"), &raison))
        throw core::AppError(core::ErrFileNotFoundApp,
                             QStringLiteral("Impossible de lancer ") + commande.join(QLatin1Char(' ')));
}

} // namespace jobs
