#include "accusedoc.h"

#include "core/reglages.h"
#include "desktop/runlog.h"
#include "forms/messages.h"
#include "forms/values.h"
#include "office/appelword.h"

namespace accusetest {

namespace wt = wordtest;

QStringList rangs(const QString &docx, const QString &entete)
{
    wt::Xml xml(docx, QStringLiteral("word/document.xml"));
    for (const pugi::xpath_node &t : xml.root().select_nodes("//w:tbl")) {
        if (!wt::Xml::textOf(t.node()).contains(entete))
            continue;
        QStringList rows;
        for (const pugi::xpath_node &r : t.node().select_nodes("w:tr")) {
            QStringList cells;
            for (const pugi::xpath_node &c : r.node().select_nodes("w:tc")) {
                QString s = wt::Xml::textOf(c.node());
                if (s.endsWith(QLatin1Char('\n')))
                    s.chop(1);
                cells << s;
            }
            rows << cells.join(QLatin1Char('|'));
        }
        return rows.mid(1);
    }
    return {QStringLiteral("<no table>")};
}

QString signet(const QString &docx, const QString &name)
{
    for (const QString &part : wt::partNames(docx)) {
        if (!part.startsWith(QLatin1String("word/header")) && part != QLatin1String("word/document.xml"))
            continue;
        wt::Xml xml(docx, part);
        if (xml.count(QStringLiteral("//w:bookmarkStart[@w:name='%1']").arg(name).toUtf8().constData()) > 0)
            return xml.bookmarkText(name);
    }
    return QStringLiteral("<none>");
}

QString textes(const QString &docx, const char *prefix)
{
    QString t;
    for (const QString &part : wt::partNames(docx))
        if (part.startsWith(QLatin1String(prefix)))
            t += wt::Xml(docx, part).text() + QLatin1Char('\n');
    return t;
}

void Documents::SetUp()
{
    if (GetParam() == db::Engine::PostgreSQL)
        REQUIRE_PG();
    desktop::RunLog::setFolder(dir.path());
    auto c = std::make_unique<core::Context>();
    c->Db_Appli = base(schema::Base::Appli, "APPLI.db", "acr_a");
    c->Db_Stock = base(schema::Base::Stock, "STOCK.db", "acr_s");
    c->Stock_NBRDEC = 2;
    c->Tab_TCDP_CODE = {"CPT", "T30", ""};
    c->Tab_TCDP_libelle = {"Comptant", "30 jours net", ""};
    c->Tab_ModeRegl_Code = {"CHQ", "VIR", ""};
    c->Tab_ModeRegl_Lib = {"chèque", "virement", ""};
    c->Tab_TTVA_Code = {"1", "2", ""};
    c->Tab_TTVA_Taux = {5.5f, 20.0f, 0.0f};
    c->ParamG_CODTVA = QStringLiteral("2");
    c->ParamG_LIBDEV1 = QStringLiteral("EUR");
    c->ParamG_LIBDEV2 = QStringLiteral("FRF");
    core::setContext(std::move(c));
    // The word processor shown a saved document does nothing with it.
    core::setReglage(QString::fromLatin1(office::cleTraitementTexte), QStringLiteral("true"));
    core::setReglage(QString::fromLatin1(office::cleMiseEnPage), false);
    forms::testing::reset();
    forms::setDecimalMarkSetting('.');
    appli().execute("INSERT INTO TCLI (TCLI_Code, TCLI_RS, TCLI_RSFact, TCLI_ADRFACT1, TCLI_CODPFACT, "
                    "TCLI_VILLEFACT, TCLI_CondPaie, TCLI_ModPaie, TCLI_TVAINTRA, TCLI_USER1) VALUES "
                    "('CLI1', 'Carrosserie Martin', 'Martin SA', '4 rue du Port', '44000', 'Nantes', 'T30', "
                    "'VIR', 'FR12345678901', 'Grand compte')");
}

void Documents::TearDown()
{
    cli.reset();
    core::setContext(nullptr);
    for (const QString &s : std::as_const(schemas))
        testsupport::dropSchema(s);
    forms::testing::reset();
    forms::setDecimalMarkSetting(QChar());
    desktop::RunLog::setFolder(QString());
}

std::unique_ptr<db::Database> Documents::base(schema::Base kind, const char *file, const char *prefix)
{
    std::unique_ptr<db::Database> d;
    if (GetParam() == db::Engine::PostgreSQL) {
        schemas.append(testsupport::uniqueSchemaName(QString::fromLatin1(prefix)));
        d = db::Database::create(testsupport::pgFolder(), schemas.last());
    } else {
        d = db::Database::create(dir.path(), QString::fromLatin1(file));
    }
    schema::createMissingTables(*d, kind);
    return d;
}

db::Recordset &Documents::client(const QString &code)
{
    cli = appli().openTable("TCLI", db::OpenMode::ReadOnly);
    cli->setIndex("PrimaryKey");
    EXPECT_TRUE(cli->seek("=", {code}));
    return *cli;
}

QString Documents::composer(const wt::DocxBuilder &modele,
                            const std::function<void(office::WordObject &)> &etape)
{
    modele.write(dir.file(QStringLiteral("ACR.dotx")));
    office::WordObject w;
    EXPECT_TRUE(office::appel_word(w, dir.file(QStringLiteral("ACR"))));
    etape(w);
    const QString out = dir.file(QStringLiteral("acr%1.docx").arg(++n));
    EXPECT_TRUE(office::Obj_Word().W_FichierEnregistrerSous(w, out));
    return out;
}

} // namespace accusetest
