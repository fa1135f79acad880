#include "demo/demodevis_p.h"

#include "db/database.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QVariantList>

namespace demo {

namespace {

void quotes(db::Database &d)
{
    const QVariantList dossiers[] = {
        {QStringLiteral("0100001"), QStringLiteral("01"), 1, QStringLiteral("CARRO01"),
         QStringLiteral("Caisse frigorifique sur porteur 19 t"), QStringLiteral("FAB"), QStringLiteral("JDU"),
         QStringLiteral("CM-12"), QStringLiteral("Neuf"), QStringLiteral("AB-123-CD"),
         QStringLiteral("VF1234567"), QStringLiteral("Renault"), QStringLiteral("M. Martin")},
        {QStringLiteral("0100002"), QStringLiteral("01"), 2, QStringLiteral("CARRO01"),
         QStringLiteral("Hayon sur caisse existante"), QStringLiteral("REP"), QStringLiteral("JDU"),
         QString(), QString(), QStringLiteral("EF-456"), QVariant(), QStringLiteral("Iveco"),
         QStringLiteral("M. Martin")},
    };
    for (const QVariantList &r : dossiers)
        d.execute(QStringLiteral(
                      "INSERT INTO TDOS (TDOS_NumDos, TDOS_Soc, TDOS_NumDoss, TDOS_Client, TDOS_RESUME, "
                      "TDOS_TYPE, TDOS_CAL, TDOS_CM, TDOS_STYPTRAV, TDOS_IMMAT, TDOS_COMPLIDENT, "
                      "TDOS_NATVEH, TDOS_CONTACT, TDOS_USER1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                      "?, 'Groupe froid')"),
                  r);
    const QVariantList versions[] = {
        {1, 1, QDate(2024, 4, 2), 21000.0, 30.0, QDate(2024, 5, 2)},
        {1, 2, QDate(2024, 4, 20), 19500.0, 28.0, QDate(2024, 5, 20)},
        {2, 1, QDate(2024, 6, 3), 4200.0, QVariant(), QVariant()},
    };
    for (const QVariantList &v : versions)
        d.execute(
            QStringLiteral("INSERT INTO TDEV (TDEV_SOC, TDEV_NUMDOSS, TDEV_NSEQ, TDEV_DATE, TDEV_MONTANT, "
                           "TDEV_TEMPS, TDEV_DATREL) VALUES ('01', ?, ?, ?, ?, ?, ?)"),
            v);
}

// The manufactured articles of the quotes, each at its two sale prices: a case made on its own
// order, a tail lift made without one (its platform too, with a link that has ended), a kit and a
// forged part.
void articles(db::Database &d)
{
    const QVariantList arts[] = {
        {QStringLiteral("CAISSE"), QStringLiteral("Caisse isotherme"), QStringLiteral("F"),
         QStringLiteral("STD"), false, 6500.0, 8900.0, 8600.0},
        {QStringLiteral("PANNEAU"), QStringLiteral("Panneau sandwich 80 mm"), QStringLiteral("A"), QVariant(),
         false, 310.0, 420.0, 400.0},
        {QStringLiteral("HAYON"), QStringLiteral("Hayon rabattable"), QStringLiteral("F"),
         QStringLiteral("STD"), true, 0.0, 4100.0, 3950.0},
        {QStringLiteral("BATI-HAYON"), QStringLiteral("Bâti de hayon"), QStringLiteral("F"),
         QStringLiteral("STD"), true, 0.0, 1250.0, 1200.0},
        {QStringLiteral("VERIN"), QStringLiteral("Vérin hydraulique"), QStringLiteral("A"), QVariant(), false,
         240.0, 360.0, 345.0},
        {QStringLiteral("KIT-FIX"), QStringLiteral("Kit de fixation"), QStringLiteral("F"),
         QStringLiteral("KIT"), false, 35.0, 55.0, 52.0},
        {QStringLiteral("FOR-CAD"), QStringLiteral("Cadre forgé"), QStringLiteral("F"), QStringLiteral("FOR"),
         true, 120.0, 190.0, 180.0},
    };
    for (const QVariantList &a : arts)
        d.execute(
            QStringLiteral(
                "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_SOUS_TYPE, "
                "TARTI_PasDOF, TARTI_PMP, TARTI_PVU1, TARTI_PVU2, TARTI_COEFFRG, TARTI_UNST_LIB) VALUES "
                "(?, ?, ?, ?, ?, ?, ?, ?, 10, 'U')"),
            a);
    const QDate debut(2024, 1, 1);
    const QVariantList liens[] = {
        {QStringLiteral("CAISSE"), QStringLiteral("1"), 1, QStringLiteral("PANNEAU"), 6.0, QVariant(),
         QVariant()},
        {QStringLiteral("CAISSE"), QStringLiteral("1"), 2, QStringLiteral("KIT-FIX"), 1.0, QVariant(),
         QVariant()},
        {QStringLiteral("HAYON"), QStringLiteral("1"), 1, QStringLiteral("BATI-HAYON"), 1.0, debut,
         QVariant()},
        {QStringLiteral("HAYON"), QStringLiteral("1"), 2, QStringLiteral("VERIN"), 2.0, QVariant(),
         QVariant()},
        {QStringLiteral("HAYON"), QStringLiteral("2"), 1, QStringLiteral("FOR-CAD"), 1.0, QVariant(),
         QVariant()},
        {QStringLiteral("BATI-HAYON"), QStringLiteral("1"), 1, QStringLiteral("TOLE-ALU2"), 1.5, QVariant(),
         QVariant()},
        {QStringLiteral("BATI-HAYON"), QStringLiteral("1"), 2, QStringLiteral("VIS-M8"), 24.0, QVariant(),
         QDate(2023, 12, 31)},
        {QStringLiteral("BATI-HAYON"), QStringLiteral("1"), 3, QStringLiteral("VIS-M8"), 16.0, debut,
         QVariant()},
        {QStringLiteral("KIT-FIX"), QStringLiteral("1"), 1, QStringLiteral("VIS-M8"), 8.0, QVariant(),
         QVariant()},
    };
    for (const QVariantList &l : liens)
        d.execute(
            QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_NUMORD, TLIEN_FILS, "
                           "TLIEN_QTEUNI, TLIEN_DebApplic, TLIEN_FinApplic) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            l);
}

void routings(db::Database &d)
{
    const QVariantList sections[] = {{QStringLiteral("TOL"), QStringLiteral("Tôlerie"), 48.0},
                                     {QStringLiteral("MON"), QStringLiteral("Montage"), 45.0},
                                     {QStringLiteral("PEI"), QStringLiteral("Peinture"), 52.0}};
    for (const QVariantList &s : sections)
        d.execute(
            QStringLiteral("INSERT INTO TSEC (TSEC_CodSec, TSEC_LIBSEC, TSEC_CoutHRevient) VALUES (?, ?, ?)"),
            s);
    const QVariantList ops[] = {
        {QStringLiteral("CAISSE"), 1, QStringLiteral("TOL"), QStringLiteral("Assemblage caisse"), 4.0, 12.0},
        {QStringLiteral("CAISSE"), 2, QStringLiteral("PEI"), QStringLiteral("Peinture caisse"), 1.0, 3.0},
        {QStringLiteral("HAYON"), 1, QStringLiteral("MON"), QStringLiteral("Pose du hayon"), 2.0, 5.0},
        {QStringLiteral("BATI-HAYON"), 1, QStringLiteral("TOL"), QStringLiteral("Découpe du bâti"), 0.5, 1.0},
    };
    for (const QVariantList &o : ops)
        d.execute(QStringLiteral(
                      "INSERT INTO TGAM (TGAM_Codart, TGAM_Ordre, TGAM_CodSec, TGAM_Libope, TGAM_TmpPrep, "
                      "TGAM_TmpPie) VALUES (?, ?, ?, ?, ?, ?)"),
                  o);
}

bool ecrire(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

void demoDevis(const QString &data)
{
    {
        auto devis = db::Database::open(data, QStringLiteral("TELUMBRA.db"));
        db::Transaction t(*devis);
        quotes(*devis);
        t.commit();
    }
    {
        auto stock = db::Database::open(data, QStringLiteral("LURIMBAS.db"));
        db::Transaction t(*stock);
        articles(*stock);
        t.commit();
    }
    {
        auto planning = db::Database::open(data, QStringLiteral("OSKEVARD.db"));
        db::Transaction t(*planning);
        routings(*planning);
        t.commit();
    }

    // The quote documents beside the quotes database. (The documents folder DOC_TELUMBRA is the
    // start-up's to make: the demo leaves it alone.)
    const QDir modeles(QStringLiteral(VOLSKAR_TEMPLATES_DIR "/devis"));
    for (const char *nom : {"00001_02.01", "00002_01.01"})
        QFile::copy(modeles.filePath(QString::fromLatin1(nom)), data + QString::fromLatin1(nom));

    // The first file's workbook and a photo linked to it in the document base.
    ecrire(data + QStringLiteral("CALC0100001.xls"), QByteArrayLiteral("classeur de démonstration"));
    ecrire(data + QStringLiteral("photo-devis-0100001.jpg"), QByteArrayLiteral("photo"));
    auto gressal = db::Database::open(data, QStringLiteral("GRESSAL.db"));
    db::Transaction t(*gressal);
    for (const char *projet : {"ZURK-DEVIS", "ZURK-AFFAIRES-SM"})
        if (gressal
                ->scalar(QStringLiteral("SELECT COUNT(*) FROM TPROJ WHERE PROJET = ?"),
                         {QString::fromLatin1(projet)})
                .toInt() == 0)
            gressal->execute(QStringLiteral("INSERT INTO TPROJ (PROJET, PATHBASE) VALUES (?, ?)"),
                             {QString::fromLatin1(projet), data});
    gressal->execute(
        QStringLiteral("INSERT INTO TPROJ_DETAIL (PROJET, VALCHAMP, NUMDOC, PATHDOC, NOMDOC, TYPEDOC, "
                       "TITREDOC) VALUES ('ZURK-DEVIS', '0100001', 1, ?, ?, 'JPG', ?)"),
        {data, QStringLiteral("photo-devis-0100001.jpg"), QStringLiteral("Photo du véhicule")});
    t.commit();
}

} // namespace demo
