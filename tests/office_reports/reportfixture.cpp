#include "reportfixture.h"

#include "core/context.h"
#include "core/opening.h"
#include "core/reglages.h"
#include "core/routing.h"
#include "db/database.h"
#include "db/tabledefs.h"
#include "office/rpt_rapport.h"
#include "office/rpt_requete.h"
#include "schema/catalogue.h"

#include <QDir>
#include <QFile>
#include <QPrinter>

using core::ctx;

const QList<DemoJob> &demoJobs()
{
    static const QList<DemoJob> jobs = {
        {"A0101", "CARRO01", "M. Martin", "2024-01-15", "VL Martin 12",
         "Caisse frigorifique sur porteur 19 t", "Porteur 19 t", "AB-123-CD"},
        {"A0102", "TRANS02", "Mme Lefèvre", "2024-02-03", "Lot 7", "Plateau ridelles aluminium",
         "Semi-remorque", "EF-456-GH"},
        {"A0103", "CARRO01", "M. Martin", "2024-03-11", "VL Martin 14", "Hayon élévateur 1500 kg",
         "Fourgon 3,5 t", "IJ-789-KL"},
        {"A0104", "TRANS02", "M. Lefèvre", "2023-12-20", "Lot 9", "Réfection carrosserie après sinistre",
         "Tracteur routier", "MN-012-OP"},
    };
    return jobs;
}

namespace {

// The columns of TAFF the cover sheet reads; added when the job table lacks them.
QList<db::ColumnDef> jobColumns()
{
    return {schema::text("TAFF_Numaff", 10, true),
            schema::text("TAFF_CodCli", 10),
            schema::text("TAFF_Contact", 50),
            schema::text("TAFF_CM", 30),
            schema::column("TAFF_DatCrea", db::FieldType::Date),
            schema::text("TAFF_LibOpe", 100),
            schema::text("TAFF_NatVeh", 50),
            schema::text("TAFF_Immatr", 20)};
}

void addDemoJobs(db::Database &d)
{
    db::TableDefs &defs = d.tableDefs();
    if (!defs.exists("TAFF")) {
        defs.createTable({"TAFF", jobColumns(), {"TAFF_Numaff"}, {}});
    } else {
        for (const db::ColumnDef &c : jobColumns())
            if (!defs.hasColumn("TAFF", c.name))
                defs.addColumn("TAFF", c);
    }
    // The tests own the rows, whatever the demo family holds.
    d.execute("DELETE FROM TAFF");
    for (const DemoJob &j : demoJobs())
        d.execute(
            "INSERT INTO TAFF (TAFF_Numaff, TAFF_CodCli, TAFF_Contact, TAFF_CM, TAFF_DatCrea, TAFF_LibOpe, "
            "TAFF_NatVeh, TAFF_Immatr) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {QString::fromUtf8(j.numero), QString::fromUtf8(j.client), QString::fromUtf8(j.contact),
             QString::fromUtf8(j.cm), QDate::fromString(QString::fromLatin1(j.creee), Qt::ISODate),
             QString::fromUtf8(j.libope), QString::fromUtf8(j.natveh), QString::fromUtf8(j.immatr)});
}

} // namespace

ReportFamily::ReportFamily(const QList<std::pair<QString, QString>> &translations)
{
    if (!translations.isEmpty()) {
        auto trad = db::Database::open(data(), "BDTRAD.db");
        for (const auto &[french, english] : translations)
            trad->execute("INSERT INTO TTRAD (T_VALEUR, T_TRAD1) VALUES (?, ?)", {french, english});
        QFile ini(root() + "MAVRILEK.ini");
        if (ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
            ini.write("LANGUE=1\n");
    }
    core::Init_Path();
    if (!core::Ouverture_Bases())
        ADD_FAILURE() << "the demo family's databases did not open";
    addDemoJobs(*ctx().Db_Appli);
    // The report cases list the customers of the demo jobs only.
    ctx().Db_Appli->execute("DELETE FROM TCLI WHERE TCLI_Code NOT IN ('CARRO01', 'TRANS02')");
    ctx().Db_Appli->execute("DELETE FROM TCLI_Contact");
    ctx().ParamG_TITRESOC = QStringLiteral("Carrosserie Volskar");
    ctx().ParamG_LibNatVeh = QStringLiteral("Marque");
    ctx().ParamG_LibImmatr = QStringLiteral("Immatriculé");
    QDir().mkpath(layouts());
    QDir().mkpath(root() + "out");
    core::setReglage(QString::fromLatin1(office::cleDossierModelesRpt), layouts());
    office::requete() = office::RequeteRpt();
    takeMessages();
}

ReportFamily::~ReportFamily()
{
    office::setFabriqueImprimante(nullptr);
    office::requete() = office::RequeteRpt();
    ctx().closeAllDatabases();
}

void ReportFamily::writeLayout(const QString &fileName, const QString &xml)
{
    QFile file(layouts() + fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(xml.toUtf8());
}

void ReportFamily::installProjectLayout(const QString &name)
{
    const QString source = QStringLiteral(VOLSKAR_TEMPLATES_DIR "/reports/") + name + ".rpt.xml";
    QFile::remove(layouts() + name + ".rpt.xml");
    ASSERT_TRUE(QFile::copy(source, layouts() + name + ".rpt.xml")) << source.toStdString();
}

void ReportFamily::printTo(const QString &pdfFile)
{
    office::setFabriqueImprimante([pdfFile] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdfFile);
        return printer;
    });
}

QString ReportFamily::appli()
{
    return ctx().Rep_Appli + ctx().Nom_Appli;
}

QString ReportFamily::local()
{
    return ctx().Db_Loc->folder() + ctx().Db_Loc->fileName();
}
