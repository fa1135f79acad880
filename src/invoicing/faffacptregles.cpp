#include "invoicing/faffacptregles.h"

#include "core/context.h"
#include "core/trad.h"
#include "db/database.h"
#include "forms/values.h"
#include "invoicing/factures.h"
#include "reference/regles.h"
#include "core/valeurs.h"

#include <limits>

namespace invoicing {

using core::TRAD;

QString Requete_Acomptes()
{
    return QStringLiteral("SELECT * FROM TAFF_ACPTE WHERE TAFF_ACPTE_NumAff = ? "
                          "ORDER BY TAFF_ACPTE_DateAcpte, TAFF_ACPTE_Id");
}

std::optional<QDate> Date_Acompte(const QString &texte)
{
    const QDate d = forms::parseDate(texte.trimmed());
    if (!d.isValid() || d.year() < 1950)
        return std::nullopt;
    return d;
}

QVariant Code_TVA_Saisie(const QString &codeTvaDefaut)
{
    bool ok = false;
    const int code = codeTvaDefaut.trimmed().toInt(&ok);
    if (!ok || code < std::numeric_limits<qint16>::min() || code > std::numeric_limits<qint16>::max())
        return QVariant();
    return code;
}

bool Enregistrer_Acompte(db::Database &appli, const QString &numAff, const QString &date,
                         const QString &montant, const QString &codeTvaDefaut)
{
    if (date.isEmpty() || montant.isEmpty() || montant == QLatin1String("0"))
        return false;
    const QDate jour = forms::parseDate(date.trimmed());
    if (!jour.isValid())
        throw core::AppError(core::ErrTypeMismatch, TRAD(QStringLiteral("Date incorrecte.")));
    const std::optional<double> valeur = forms::parseNumber(montant);
    if (!valeur)
        throw core::AppError(core::ErrTypeMismatch, TRAD(QStringLiteral("Valeur numérique incorrecte.")));
    appli.execute(QStringLiteral("INSERT INTO TAFF_ACPTE (TAFF_ACPTE_NumAff, TAFF_ACPTE_DateAcpte, "
                                 "TAFF_ACPTE_MontantHT, TAFF_ACPTE_CodeTva, TAFF_ACPTE_NumFact) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  {numAff, jour, *valeur, Code_TVA_Saisie(codeTvaDefaut), QString()});
    return true;
}

QString Texte_Total_Acomptes(double total)
{
    return forms::numberText(total);
}

QString Texte_Confirmation_Acompte(double montant, const QDate &date)
{
    return QStringLiteral("Acompte: ") + core::Format_Nombre(montant, QStringLiteral("# ##0.00")) +
           QStringLiteral(" du ") + date.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("\r\n") +
           QStringLiteral("Confirmer la création d'une facture pour cet acompte ?");
}

QString Code_TVA_Acompte(const QString &codeTvaDefaut, const QVariant &paysClient, const QStringList &codes,
                         const QVector<float> &taux)
{
    const QString pays = paysClient.toString();
    if (pays.trimmed().isEmpty() || pays == QLatin1String("F"))
        return codeTvaDefaut;
    const qsizetype fin = std::min(codes.size(), taux.size()) - 1;
    for (qsizetype i = 0; i < fin; ++i)
        if (taux.at(i) == 0.0F)
            return codes.at(i);
    return codeTvaDefaut;
}

ChoixSequence Sequence_Acompte(const ParametresNumFact &parametres)
{
    if (parametres.numContinue && parametres.seqFac2 > 0)
        return {true, 1};
    return {};
}

ResultatAcompte Facturer_Acompte(db::Database &appli, qint64 idAcompte, const AffaireAcompte &affaire,
                                 const QDate &jour, const ParametresNumFact &parametres,
                                 const QString &codeTvaDefaut, const QuestionVerrouFacture &repeter)
{
    const core::Context &c = core::ctx();
    QString numeroEcrit;
    const auto ecrire = [&](const QString &donne) {
        // The first invoice of an empty table: the year and 00001 whatever the mode.
        QString numero = donne;
        if (appli.scalar(QStringLiteral("SELECT MIN(TFAC_NumFact) FROM TFAC")).isNull())
            numero =
                QString::number(jour.year()).rightJustified(4, QLatin1Char('0')) + QStringLiteral("00001");

        // The down payment is marked first, only while it has no number: a second workstation
        // marking it meanwhile leaves this one nothing to update.
        const int marques =
            appli.execute(QStringLiteral("UPDATE TAFF_ACPTE SET TAFF_ACPTE_NumFact = ? WHERE "
                                         "TAFF_ACPTE_Id = ? AND (TAFF_ACPTE_NumFact IS NULL OR "
                                         "TAFF_ACPTE_NumFact = '')"),
                          {numero, idAcompte});
        auto acompte = appli.openRecordset(QStringLiteral("SELECT TAFF_ACPTE_DateAcpte, TAFF_ACPTE_MontantHT "
                                                          "FROM TAFF_ACPTE WHERE TAFF_ACPTE_Id = ?"),
                                           {idAcompte}, db::OpenMode::ReadOnly);
        if (acompte->eof())
            throw core::AppError(ErrAcompteAbsent, TRAD(QStringLiteral("Cet acompte n'existe plus")));
        if (marques == 0)
            throw core::AppError(ErrAcompteDejaFacture, TRAD(QStringLiteral("Cet acompte est déjà facturé")));
        const QDate dateAcompte = acompte->toDate(QStringLiteral("TAFF_ACPTE_DateAcpte"));
        const double montant = acompte->value(QStringLiteral("TAFF_ACPTE_MontantHT")).toDouble();

        auto client = appli.openRecordset(QStringLiteral("SELECT TCLI_Pays, TCLI_Condpaie, TCLI_ModPaie FROM "
                                                         "TCLI WHERE TCLI_Code = ?"),
                                          {affaire.codCli}, db::OpenMode::ReadOnly);
        if (client->eof())
            throw core::AppError(ErrAcompteClientAbsent,
                                 QString(QStringLiteral("Le client ") + affaire.codCli +
                                         QStringLiteral(" n'existe plus !!!")));
        const QString codeTva = Code_TVA_Acompte(codeTvaDefaut, client->value(QStringLiteral("TCLI_Pays")),
                                                 c.Tab_TTVA_Code, c.Tab_TTVA_Taux);
        const double tva = reference::Montant_TVA(montant, codeTva);
        appli.execute(
            QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_DatFact, TFAC_NumAff, TFAC_CodCli, "
                           "TFAC_NumCmdCli, TFAC_Cal, TFAC_Stat1, TFAC_Stat2, TFAC_Stat3, TFAC_MtHT, "
                           "TFAC_CodTVA, TFAC_MtTVA, TFAC_condpaie, TFAC_ModRegl, TFAC_TypAff, "
                           "TFAC_Site, TFAC_Acompte) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {numero, jour, affaire.numAff, affaire.codCli, affaire.numCmde, affaire.cal, affaire.stat1,
             affaire.stat2, affaire.stat3, montant, codeTva, tva,
             client->value(QStringLiteral("TCLI_Condpaie")).toString(),
             client->value(QStringLiteral("TCLI_ModPaie")).toString(), typeAffaireSurMesure(), affaire.site,
             true});

        // The sales account as the parameters hold it now.
        const QString imput =
            appli.scalar(QStringLiteral("SELECT TPAR_IMPUTCLI FROM TPAR ORDER BY TPAR_Cle")).toString();
        appli.execute(
            QStringLiteral("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                           "TFAC_DETAIL_Codart, TFAC_DETAIL_TypLig, TFAC_DETAIL_Libart, TFAC_DETAIL_Qte, "
                           "TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_CodTVA, TFAC_DETAIL_Imput) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {numero, Prochain_NumLig(appli, numero), QStringLiteral("*"), QStringLiteral("F"),
             QString(QStringLiteral("ACOMPTE DU ") + forms::dateText(dateAcompte)), 1.0, montant, codeTva,
             imput});
        numeroEcrit = numero;
    };
    const ResultatNumFact r = Enregistrer_Numero_Facture(appli, QString(), jour, Sequence_Acompte(parametres),
                                                         parametres, ecrire, repeter);
    return {r.issue, r.issue == IssueNumFact::Enregistree ? numeroEcrit : QString(), r.erreur};
}

} // namespace invoicing
