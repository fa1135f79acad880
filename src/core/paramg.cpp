// The general parameters: the single TPAR record copied into one global per field.
#include "core/context.h"
#include "core/errors.h"
#include "core/settings.h"
#include "core/trad.h"
#include "db/recordset.h"
#include "desktop/msgbox.h"

#include <limits>

namespace core {

namespace {

// Readers of the loading rules: "text of" reads Null as the empty text, "or" gives its value
// for Null, "value of" fails on Null.
struct Reader {
    db::Recordset &rs;

    double doubleOr(const char *field, double nullValue) const
    {
        const QVariant v = rs.value(QString::fromLatin1(field));
        return v.isNull() ? nullValue : v.toDouble();
    }
    QString textOf(const char *field) const
    {
        const QVariant v = rs.value(QString::fromLatin1(field));
        return v.isNull() ? QString() : v.toString();
    }
    QVariant valueOf(const char *field) const
    {
        const QVariant v = rs.value(QString::fromLatin1(field));
        if (v.isNull())
            throw AppError(ErrInvalidUseOfNull, QStringLiteral("Utilisation incorrecte de Null"));
        return v;
    }
    bool boolOf(const char *field) const { return valueOf(field).toBool(); }
    double doubleOf(const char *field) const { return valueOf(field).toDouble(); }
    qint64 integerOf(const char *field, qint64 low, qint64 high) const
    {
        const double v = valueOf(field).toDouble();
        if (v < double(low) - 0.5 || v >= double(high) + 0.5)
            throw AppError(6, QStringLiteral("Dépassement de capacité"));
        return qRound64(v);
    }
    // A label counts when the field is not blank once trimmed; it is kept untrimmed.
    bool hasLabel(const char *field) const
    {
        const QVariant v = rs.value(QString::fromLatin1(field));
        return !v.isNull() && !v.toString().trimmed().isEmpty();
    }
    QString labelOr(const char *field, const QString &otherwise) const
    {
        return hasLabel(field) ? rs.value(QString::fromLatin1(field)).toString() : otherwise;
    }
};

} // namespace

QString versionProgramme()
{
    return QString::number(VOLSKAR_VERSION_MAJOR) + QLatin1Char('.') + QString::number(VOLSKAR_VERSION_MINOR);
}

void init_paramg()
{
    Context &c = ctx();
    try {
        auto rs = c.Db_Appli->openTable(QStringLiteral("TPAR"));
        if (rs->recordCount() == 0) {
            rs->addNew();
            rs->setValue(QStringLiteral("TPAR_AFFuser1"), QString(""));
            rs->setValue(QStringLiteral("TPAR_AFFuser2"), QString(""));
            rs->setValue(QStringLiteral("TPAR_CLIUSER1"), QString(""));
            rs->setValue(QStringLiteral("TPAR_CLIUSER2"), QString(""));
            rs->setValue(QStringLiteral("TPAR_IMPUTCLI"), QStringLiteral("707000"));
            rs->setValue(QStringLiteral("TPAR_NumMinAffSTD"), 5000);
            rs->setValue(QStringLiteral("TPAR_CODTVA"), QString(""));
            rs->update();
        }
        rs->moveFirst();

        const QVariant ver = rs->value(QStringLiteral("TPAR_Ver"));
        if (!ver.isNull() && ver.toString() != versionProgramme()) {
            desktop::msgBox(TRAD(QStringLiteral("Ce programme est en version ")) + versionProgramme() +
                            TRAD(QStringLiteral(" et la base de données en version ")) + ver.toString());
            throw EndProgram{1};
        }

        // Each global changes only when its field is reached: after a failure the globals not
        // yet reached keep their former values.
        const Reader r{*rs};
        c.ParamG_IMPUTCLI = r.textOf("TPAR_IMPUTCLI");
        c.ParamG_IMPUTDEFMO = r.textOf("TPAR_IMPUTDEFMO");
        c.ParamG_IMPUTPORT = r.textOf("TPAR_IMPUTPORT");
        c.ParamG_IMPUTFraisFac = r.textOf("TPAR_IMPUTFraisFac");
        c.ParamG_SeuilFraisFac = r.doubleOr("TPAR_SeuilFraisFac", 0);
        c.ParamG_MtFraisFac = r.doubleOr("TPAR_MtFraisFac", 0);
        c.ParamG_CLIUSER1 = r.textOf("TPAR_CLIUSER1");
        c.ParamG_CLIUSER2 = r.textOf("TPAR_CLIUSER2");
        c.ParamG_CLIUSER3 = r.textOf("TPAR_CLIUSER3");
        c.ParamG_CLIUSER4 = r.textOf("TPAR_CLIUSER4");
        c.ParamG_CLIUSER5 = r.textOf("TPAR_CLIUSER5");
        c.ParamG_AFSUSER1_LIB = r.textOf("TPAR_AFSUSER1_LIB");
        c.ParamG_AFSUSER2_LIB = r.textOf("TPAR_AFSUSER2_LIB");
        c.ParamG_AFFUSER1_LIB = r.textOf("TPAR_AFFUSER1_LIB");
        c.ParamG_AFFUSER2_LIB = r.textOf("TPAR_AFFUSER2_LIB");
        c.ParamG_CODTVA = r.textOf("TPAR_CODTVA");
        c.ParamG_ImputESC = r.textOf("TPAR_ImputESC");
        c.ParamG_NumMinAffSTD = qint16(r.integerOf("TPAR_NumMinAffSTD", -32768, 32767));

        c.ParamG_TITRESOC = r.textOf("TPAR_TITRESOC");
        c.ParamG_ADR1 = r.textOf("TPAR_ADR1");
        c.ParamG_ADR2 = r.textOf("TPAR_ADR2");
        c.ParamG_CODP = r.textOf("TPAR_CODP");
        c.ParamG_VILLE = r.textOf("TPAR_VILLE");
        c.ParamG_LibNatVeh = r.labelOr("TPAR_LibNatVeh", QStringLiteral("Véhicule"));
        c.ParamG_NatVehOblig = r.boolOf("TPAR_NatVehOblig");
        c.ParamG_LibImmatr = r.labelOr("TPAR_LibImmatr", QStringLiteral("Immatriculé"));
        c.ParamG_ImmatrOblig = r.boolOf("TPAR_ImmatrOblig");
        c.ParamG_ActuVeh = r.boolOf("TPAR_ActuVeh");
        // An obligation counts only for a statistics code that has a label.
        c.ParamG_LibStat1 = r.labelOr("TPAR_LibStat1", QStringLiteral("Code stat 1"));
        c.ParamG_Stat1Oblig = r.hasLabel("TPAR_LibStat1") && r.boolOf("TPAR_Stat1Oblig");
        c.ParamG_LibStat2 = r.labelOr("TPAR_LibStat2", QStringLiteral("Code stat 2"));
        c.ParamG_Stat2Oblig = r.hasLabel("TPAR_LibStat2") && r.boolOf("TPAR_Stat2Oblig");
        c.ParamG_LibStat3 = r.labelOr("TPAR_LibStat3", QStringLiteral("Code stat 3"));
        c.ParamG_Stat3Oblig = r.hasLabel("TPAR_LibStat3") && r.boolOf("TPAR_Stat3Oblig");
        c.ParamG_LIBDEV1 = r.textOf("TPAR_LIBDEV1");
        c.ParamG_LIBDEV2 = r.textOf("TPAR_LIBDEV2");
        c.ParamG_COEFFDEV = r.doubleOf("TPAR_COEFFDEV");
        c.ParamG_ChoixLotBL = r.boolOf("TPAR_ChoixLotBL");
        c.ParamG_PATH_EXCEL = r.textOf("TPAR_PATH_EXCEL");
        c.ParamG_NOMFICH_EXCEL = r.textOf("TPAR_NOMFICH_EXCEL");
        if (!c.ParamG_PATH_EXCEL.isEmpty() && !c.ParamG_PATH_EXCEL.endsWith(QLatin1Char('\\')) &&
            !c.ParamG_PATH_EXCEL.endsWith(QLatin1Char('/')) &&
            !c.ParamG_PATH_EXCEL.endsWith(QLatin1Char(':')))
            c.ParamG_PATH_EXCEL += QLatin1Char('/');
        c.ParamG_Word_Rapide = r.boolOf("TPAR_Word_Rapide");
        c.ParamG_PdrSurFact = r.boolOf("TPAR_PdrSurFact");
        c.ParamG_CoefFRGAff = r.doubleOf("TPAR_CoefFRGAff");
        c.ParamG_NumContinue = r.boolOf("TPAR_NumContinue");
        c.ParamG_ControleMarge = r.boolOf("TPAR_ControleMarge");
        c.ParamG_ControleLignePrefactNeg = r.boolOf("TPAR_ControleLignePrefactNeg");
        c.ParamG_SeqFac2 = qint32(r.integerOf("TPAR_SeqFac2", std::numeric_limits<qint32>::min(),
                                              std::numeric_limits<qint32>::max()));
        c.ParamG_SeqFac3 = qint32(r.integerOf("TPAR_SeqFac3", std::numeric_limits<qint32>::min(),
                                              std::numeric_limits<qint32>::max()));
    } catch (const EndProgram &) {
        throw;
    } catch (...) {
        showTrap(trapText(QStringLiteral("Proc. APPLI/init_paramg"), currentErrorInfo()));
    }
}

} // namespace core
