#include "demo/democustomers_p.h"

#include "db/database.h"
#include "db/dberror.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QVariant>

namespace demo {

namespace {
void remplir(const QString &data, const QString &templates)
{
    auto appli = db::Database::open(data, QStringLiteral("VOLSKAR.db"));
    // Direct sales to a customer paying by bill of exchange: 100.00 of products with 20.00 of
    // VAT, 10.00 of transport and 5.00 of fees at 20 %, unpaid and overdue; one paid in full, one
    // paid within 0.004, one of today not due yet; a credit note.
    const QDate today = QDate::currentDate();
    const QVariantList factures[] = {
        {QStringLiteral("F24101"), QDate(2024, 5, 6), QStringLiteral("*"), 100.0, 20.0, 10.0, 5.0, 0.0},
        {QStringLiteral("F24102"), QDate(2024, 6, 3), QStringLiteral("*"), 500.0, 100.0, 0.0, 0.0, 600.0},
        {QStringLiteral("F24103"), QDate(2024, 7, 1), QStringLiteral("*"), 200.0, 40.0, 0.0, 0.0,
         239.996},
        {QStringLiteral("A24101"), QDate(2024, 7, 8), QStringLiteral("*"), -50.0, -10.0, 0.0, 0.0, 0.0},
        {QStringLiteral("F24104"), today, QStringLiteral("*"), 1200.0, 240.0, 0.0, 0.0, 0.0},
    };
    for (const QVariantList &f : factures)
        appli->execute(
            QStringLiteral(
                "INSERT INTO TFAC (TFAC_NumFact, TFAC_DATFACT, TFAC_NumAff, TFAC_MtHT, TFAC_MtTVA, "
                "TFAC_FRAISTRANSP, TFAC_FRAISFAC, TFAC_REGLE, TFAC_CodCli, TFAC_ModRegl, "
                "TFAC_condpaie, TFAC_CodTVAport, TFAC_CodTVAFraisFac, TFAC_CodTVA, TFAC_TypAff, TFAC_Acompte) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'VOLTRANS', 'TRT', '45N', '1', '1', '1', '***', ?)"),
            f + QVariantList{false});
    // The credit note takes back part of the last sale before it.
    appli->execute(QStringLiteral("UPDATE TFAC SET TFAC_NumFactRef = 'F24103', TFAC_DatFactRef = ? "
                                  "WHERE TFAC_NumFact = 'A24101'"),
                   {QDate(2024, 7, 1)});
    // The map position of a customer.
    appli->execute(QStringLiteral("UPDATE TCLI SET TCLI_CoordGPS = ? WHERE TCLI_Code = 'ULTRAFROID'"),
                   {QStringLiteral("48.3904, -4.4861")});
    // The Belgian customer's alert as the office typed it, blanks around it.
    appli->execute(QStringLiteral("UPDATE TCLI SET TCLI_Alerte = ? WHERE TCLI_Code = 'VANDAMME'"),
                   {QStringLiteral("   Documents de transit à joindre.  ")});
    // Visits of three customers: made, due, planned later; one with a long account.
    const QString longue = QStringLiteral(
        "Visite de l'atelier avec le gérant. Les six fourgons frigorifiques arrivent en fin de "
        "contrat de location l'an prochain ; le client souhaite une offre de caisses neuves avec "
        "groupe froid, hayon élévateur et aménagement intérieur en aluminium. Points à reprendre : "
        "délais de livraison (pas avant le printemps), reprise éventuelle des anciennes caisses, "
        "conditions de paiement à 30 jours fin de mois, contrat d'entretien annuel des hayons.");
    const QVariantList visites[] = {
        {QStringLiteral("ULTRAFROID"), QDate(2024, 2, 12), QStringLiteral("Renouvellement de la flotte"),
         QDate(2024, 2, 12), QStringLiteral("JD"), QStringLiteral("Yann Le Goff"), longue},
        {QStringLiteral("ULTRAFROID"), QDate(2024, 3, 14), QStringLiteral("Remise de l'offre"), QVariant(),
         QStringLiteral("JD"), QStringLiteral("Yann Le Goff"), QVariant()},
        {QStringLiteral("VOLTRANS"), QDate(2024, 3, 15), QStringLiteral("Point sur les retards de paiement"),
         QVariant(), QStringLiteral("JD"), QStringLiteral("Anne Lefèvre"), QVariant()},
        {QStringLiteral("VOLTRANS"), QDate(2024, 1, 9), QStringLiteral("Présentation des plateaux"),
         QDate(2024, 1, 10), QStringLiteral("JD"), QStringLiteral("Anne Lefèvre"),
         QStringLiteral("Intéressée par deux plateaux de 6 m.")},
        {QStringLiteral("XAVIER"), today.addDays(30), QStringLiteral("Contrôle annuel des VSL"), QVariant(),
         QStringLiteral("JD"), QStringLiteral("Hélène Xavier"), QVariant()},
    };
    for (const QVariantList &v : visites)
        appli->execute(
            QStringLiteral("INSERT INTO TVIS (TVIS_CodCli, TVIS_DatePrev, TVIS_Resume, TVIS_DateRea, "
                           "TVIS_Cal, TVIS_Contact, TVIS_Detail) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            v);
    // A letter already made for a customer, beside the template it came from.
    const QDir clients(templates + QStringLiteral("/word/clients"));
    for (const QString &f : clients.entryList({QStringLiteral("*.docx")}, QDir::Files))
        QFile::copy(clients.filePath(f), data + f);
}
} // namespace

bool demoClients(const QString &data, const QString &templates, QString *error)
{
    try {
        remplir(data, templates);
    } catch (const db::DbError &e) {
        if (error)
            *error = e.description();
        return false;
    }
    return true;
}

} // namespace demo
