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

// Readers of the three rules: null-guarded keeps the global when the field is Null, "text of"
// reads Null as the empty text, "value of" fails on Null.
struct Reader {
    db::Recordset &rs;

    void guarded(QString &global, const char *field) const
    {
        const QVariant v = rs.value(QString::fromLatin1(field));
        if (!v.isNull())
            global = v.toString();
    }
    void guarded(double &global, const char *field) const
    {
        const QVariant v = rs.value(QString::fromLatin1(field));
        if (!v.isNull())
            global = v.toDouble();
    }
    void guarded(QVariant &global, const char *field) const
    {
        const QVariant v = rs.value(QString::fromLatin1(field));
        if (!v.isNull())
            global = v;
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
    // A label replaced only by a field that is not blank once trimmed; stored untrimmed.
    bool label(QString &global, const char *field) const
    {
        const QVariant v = rs.value(QString::fromLatin1(field));
        if (v.isNull() || v.toString().trimmed().isEmpty())
            return false;
        global = v.toString();
        return true;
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

        const Reader r{*rs};
        c.ParamG_IMPUTCLI.clear();
        r.guarded(c.ParamG_IMPUTCLI, "TPAR_IMPUTCLI");
        c.ParamG_IMPUTDEFMO.clear();
        r.guarded(c.ParamG_IMPUTDEFMO, "TPAR_IMPUTDEFMO");
        c.ParamG_IMPUTPORT.clear();
        r.guarded(c.ParamG_IMPUTPORT, "TPAR_IMPUTPORT");
        c.ParamG_IMPUTFraisFac.clear();
        r.guarded(c.ParamG_IMPUTFraisFac, "TPAR_IMPUTFraisFac");
        c.ParamG_SeuilFraisFac = 0;
        r.guarded(c.ParamG_SeuilFraisFac, "TPAR_SeuilFraisFac");
        c.ParamG_MtFraisFac = 0;
        r.guarded(c.ParamG_MtFraisFac, "TPAR_MtFraisFac");
        c.ParamG_CLIUSER1.clear();
        c.ParamG_CLIUSER2.clear();
        r.guarded(c.ParamG_CLIUSER1, "TPAR_CLIUSER1");
        r.guarded(c.ParamG_CLIUSER2, "TPAR_CLIUSER2");
        c.ParamG_CLIUSER3.clear();
        c.ParamG_CLIUSER4.clear();
        c.ParamG_CLIUSER5.clear();
        r.guarded(c.ParamG_CLIUSER3, "TPAR_CLIUSER3");
        r.guarded(c.ParamG_CLIUSER4, "TPAR_CLIUSER4");
        r.guarded(c.ParamG_CLIUSER5, "TPAR_CLIUSER5");
        c.ParamG_AFSUSER1_LIB.clear();
        c.ParamG_AFSUSER2_LIB.clear();
        r.guarded(c.ParamG_AFSUSER1_LIB, "TPAR_AFSUSER1_LIB");
        r.guarded(c.ParamG_AFSUSER2_LIB, "TPAR_AFSUSER2_LIB");
        c.ParamG_AFFUSER1_LIB.clear();
        c.ParamG_AFFUSER2_LIB.clear();
        r.guarded(c.ParamG_AFFUSER1_LIB, "TPAR_AFFUSER1_LIB");
        r.guarded(c.ParamG_AFFUSER2_LIB, "TPAR_AFFUSER2_LIB");
        c.ParamG_CODTVA = r.textOf("TPAR_CODTVA");
        c.ParamG_ImputESC = r.textOf("TPAR_ImputESC");
        c.ParamG_NumMinAffSTD = qint16(r.integerOf("TPAR_NumMinAffSTD", -32768, 32767));

        c.ParamG_TITRESOC.clear();
        c.ParamG_ADR1 = c.ParamG_ADR2 = c.ParamG_CODP = c.ParamG_VILLE = QString();
        c.ParamG_LibNatVeh = QStringLiteral("Véhicule");
        c.ParamG_NatVehOblig = true;
        c.ParamG_LibImmatr = QStringLiteral("Immatriculé");
        c.ParamG_ImmatrOblig = true;
        c.ParamG_LibStat1 = QStringLiteral("Code stat 1");
        c.ParamG_LibStat2 = QStringLiteral("Code stat 2");
        c.ParamG_LibStat3 = QStringLiteral("Code stat 3");
        c.ParamG_Stat1Oblig = c.ParamG_Stat2Oblig = c.ParamG_Stat3Oblig = false;

        r.guarded(c.ParamG_TITRESOC, "TPAR_TITRESOC");
        r.guarded(c.ParamG_ADR1, "TPAR_ADR1");
        r.guarded(c.ParamG_ADR2, "TPAR_ADR2");
        r.guarded(c.ParamG_CODP, "TPAR_CODP");
        r.guarded(c.ParamG_VILLE, "TPAR_VILLE");
        r.label(c.ParamG_LibNatVeh, "TPAR_LibNatVeh");
        c.ParamG_NatVehOblig = r.boolOf("TPAR_NatVehOblig");
        r.label(c.ParamG_LibImmatr, "TPAR_LibImmatr");
        c.ParamG_ImmatrOblig = r.boolOf("TPAR_ImmatrOblig");
        c.ParamG_ActuVeh = r.boolOf("TPAR_ActuVeh");
        if (r.label(c.ParamG_LibStat1, "TPAR_LibStat1"))
            c.ParamG_Stat1Oblig = r.boolOf("TPAR_Stat1Oblig");
        if (r.label(c.ParamG_LibStat2, "TPAR_LibStat2"))
            c.ParamG_Stat2Oblig = r.boolOf("TPAR_Stat2Oblig");
        if (r.label(c.ParamG_LibStat3, "TPAR_LibStat3"))
            c.ParamG_Stat3Oblig = r.boolOf("TPAR_Stat3Oblig");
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
