#include "customers/grillefactures.h"

#include "customers/panneaux.h"
#include "db/recordset.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "reference/regles.h"

#include <QPointer>
#include <QTableView>
#include <vector>

namespace customers {

using Col = GrilleFactures::Colonne;

class ModeleFactures : public forms::GridModel
{
public:
    using forms::GridModel::GridModel;

    QPointer<forms::RecordControl> source;
    // The record set's fields, in the order of columns 1 to 9, 12 and 14.
    QList<int> champs;
    std::vector<QVariantList> rows; // the 14 values of each row read
    bool atEnd = true;
    reference::TauxTVA tva;
    static constexpr int blockSize = 64;

    static bool estMontant(int col)
    {
        return (col >= Col::HTProd && col <= Col::Port) || col == Col::FraisFac ||
               (col >= Col::TotalTVA && col <= Col::ResteDu);
    }

    // The values read from the record set, with the computed columns.
    QVariantList ligne(const QVariantList &lu)
    {
        QVariantList v(Col::NbColonnes);
        const int lus[] = {Col::NumFact,     Col::DatFact, Col::NumAff,     Col::HTProd,
                           Col::TVAProd,     Col::Port,    Col::CodTVAPort, Col::FraisFac,
                           Col::CodTVAFrais, Col::Regle,   Col::CodCli};
        for (int k = 0; k < int(std::size(lus)); ++k)
            v[lus[k] - 1] = lu.value(k);
        const auto nombre = [&](int col) {
            const QVariant x = v[col - 1];
            return x.isNull() ? 0.0 : x.toDouble();
        };
        const MontantsFacture m = Calcul_Montants_Facture(
            nombre(Col::HTProd), nombre(Col::TVAProd), nombre(Col::Port), v[Col::CodTVAPort - 1].toString(),
            nombre(Col::FraisFac), v[Col::CodTVAFrais - 1].toString(), nombre(Col::Regle), tva);
        v[Col::TotalTVA - 1] = m.totalTva;
        v[Col::TTC - 1] = m.ttc;
        v[Col::ResteDu - 1] = m.resteDu;
        return v;
    }

    bool lire(int from)
    {
        if (!source || !source->recordset() || champs.isEmpty())
            return false;
        std::vector<QVariantList> block;
        bool end = true;
        if (!source->readRows(from, blockSize, champs, &block, &end))
            return false;
        if (!block.empty()) {
            beginInsertRows({}, int(rows.size()), int(rows.size() + block.size()) - 1);
            for (const QVariantList &lu : block)
                rows.push_back(ligne(lu));
            endInsertRows();
        }
        atEnd = end;
        return true;
    }

    void reload()
    {
        beginResetModel();
        rows.clear();
        champs.clear();
        tva = reference::TauxTVA();
        atEnd = true;
        endResetModel();
        db::Recordset *rs = source ? source->recordset() : nullptr;
        if (!rs)
            return;
        for (const char *nom :
             {"TFAC_NumFact", "TFAC_DatFact", "TFAC_NumAff", "TFAC_MtHT", "TFAC_MtTVA", "TFAC_FRAISTRANSP",
              "TFAC_CodTVAPort", "TFAC_FraisFac", "TFAC_CodTVAFraisFac", "TFAC_Regle", "TFAC_CodCli"}) {
            const int index = rs->fieldIndex(QString::fromLatin1(nom));
            if (index < 0) {
                champs.clear();
                return;
            }
            champs.append(index);
        }
        atEnd = false;
        lire(0);
    }

    void clear()
    {
        beginResetModel();
        rows.clear();
        atEnd = true;
        endResetModel();
    }

    QString text(int row, int col) const
    {
        const QVariant v = rows[size_t(row)].value(col - 1);
        if (v.isNull())
            return QString();
        if (estMontant(col))
            return forms::numberText(v.toDouble(), 2, forms::decimalMark());
        if (col == Col::DatFact)
            return forms::dateText(v.toDate());
        return v.toString();
    }

    QColor couleur(int row, int col) const
    {
        if (col != Col::ResteDu)
            return QColor();
        return forms::fromBgr(rows[size_t(row)].value(col - 1).toDouble() != 0 ? 0xFF : 0);
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : Col::NbColonnes;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || size_t(index.row()) >= rows.size())
            return QVariant();
        const int col = index.column() + 1;
        switch (role) {
        case Qt::DisplayRole:
            return text(index.row(), col);
        case Qt::ForegroundRole: {
            const QColor c = couleur(index.row(), col);
            return c.isValid() ? QVariant(c) : QVariant();
        }
        case Qt::TextAlignmentRole:
            return int((estMontant(col) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        default:
            return QVariant();
        }
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    bool canFetchMore(const QModelIndex &parent) const override
    {
        return !parent.isValid() && !atEnd && source && source->recordset();
    }

    void fetchMore(const QModelIndex &parent) override
    {
        if (canFetchMore(parent) && !lire(int(rows.size())))
            atEnd = true;
    }
};

GrilleFactures::GrilleFactures(QWidget *parent)
    : forms::GridBase(parent)
    , m_model(new ModeleFactures(this))
{
    setModel(m_model);
    const char *entetes[] = {"N° Fact.",  "Date", "N° Aff.",   "HT Prod", "TVA prod", "Port",     "TVA",
                             "Frais Fac", "TVA",  "Total TVA", "Mt TTC",  "Réglé",    "Reste dû", "codcli"};
    for (int c = 0; c < Col::NbColonnes; ++c)
        m_model->setColumnHeader(c + 1, QString::fromUtf8(entetes[c]));
}

GrilleFactures::~GrilleFactures() = default;

void GrilleFactures::setDataSource(forms::RecordControl *source)
{
    m_model->source = source;
}

void GrilleFactures::reload()
{
    m_model->reload();
}

void GrilleFactures::clear()
{
    m_model->clear();
}

int GrilleFactures::maxRows() const
{
    return int(m_model->rows.size());
}

int GrilleFactures::maxCols() const
{
    return Col::NbColonnes;
}

QString GrilleFactures::cellText(int row, int col) const
{
    if (row == 0)
        return headerText(col);
    if (row < 1 || row > maxRows() || col < 1 || col > Col::NbColonnes)
        return QString();
    return m_model->text(row - 1, col);
}

forms::CellType GrilleFactures::columnCellType(int col) const
{
    if (ModeleFactures::estMontant(col))
        return forms::CellType::Float;
    return col == Col::DatFact ? forms::CellType::Date : forms::CellType::Edit;
}

QVariant GrilleFactures::cellValue(int row, int col) const
{
    if (row < 1 || row > maxRows() || col < 1 || col > Col::NbColonnes)
        return QVariant();
    return m_model->rows[size_t(row - 1)].value(col - 1);
}

QColor GrilleFactures::cellForeColor(int row, int col) const
{
    if (row < 1 || row > maxRows())
        return QColor();
    return m_model->couleur(row - 1, col);
}

void GrilleFactures::fetchAll()
{
    while (m_model->canFetchMore({}))
        m_model->fetchMore({});
}

} // namespace customers
