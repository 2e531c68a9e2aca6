/*
 * Keeps a two-copy record for one destination database of its pending foreign keys, its inactive
 * indexes, a forced-writes flag and its switched-off triggers. One copy is rows of a table inside
 * the database; the other is a JSON file in the user's data folder, named by the SHA-1 hex of the
 * destination's file key. Gravar replaces the table's rows in one transaction and then rewrites
 * the file; when nothing is pending, it removes the file and drops the table instead. Ler reads
 * the table first and then the file, merges the two with the table's entries winning on
 * duplicates, and collects one sentence per damaged row or file in Danos. A random mark, stored as
 * the table's description and copied into the file, ties the file to this database; a file whose
 * mark differs is ignored on reading and renamed aside before the next write.
 */
#include "RegistroChavesPendentes.h"

#include "BlocoComandos.h"
#include "Conexao.h"
#include "Consulta.h"
#include "ErroBancoDados.h"
#include "IdentidadeArquivo.h"
#include "NomeSql.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <set>
#include <stdexcept>

namespace {


// The definition is the file's JSON object of one key; the statement is there for a
// technician who reads the table.
std::string SQLCriarTabela()
{
    // SQL is the only nullable column: Gravar stores null there for the forced-writes row, whose
    // statement is empty.
    return std::string("create table ") + TRegistroChavesPendentes::Tabela +
           " (TABELA varchar(63) character set UTF8 not null,"
           " NOME varchar(63) character set UTF8 not null,"
           " DEFINICAO varchar(4000) character set UTF8 not null,"
           " SQL varchar(4000) character set UTF8)";
}

QString Texto(const std::string& texto)
{
    return QString::fromStdString(texto);
}

// Keeps the names in order; for a key, each field pairs with the referenced field at the same
// position.
QJsonArray Lista(const std::vector<std::string>& nomes)
{
    QJsonArray lista;
    for (const std::string& nome : nomes)
        lista.append(Texto(nome));
    return lista;
}

// Every field DeJson reads back is written here; the "sql" entry is written but never read back,
// so editing it in the file changes nothing.
QJsonObject ParaJson(const TChaveEstrangeira& chave)
{
    return QJsonObject{
        {"tabela", Texto(chave.Tabela)},
        {"nome", Texto(chave.Nome)},
        {"indice", Texto(chave.Indice)},
        {"indiceDescendente", chave.IndiceDescendente},
        {"campos", Lista(chave.Campos)},
        {"tabelaReferenciada", Texto(chave.TabelaReferenciada)},
        {"camposReferenciados", Lista(chave.CamposReferenciados)},
        {"regraAtualizacao", Texto(chave.RegraAtualizacao)},
        {"regraExclusao", Texto(chave.RegraExclusao)},
        // For a technician who reads the file: the statement that creates the key.
        {"sql", Texto(chave.SQLCriar())},
    };
}

// A name the record gives: a text that is not empty.
bool LerNome(const QJsonObject& objeto, const char* campo, std::string& nome, std::string& motivo)
{
    // A missing field comes back undefined and fails isString, so an absent name and an empty one
    // get the same reason.
    const QJsonValue valor = objeto[campo];
    if (!valor.isString() || valor.toString().isEmpty()) {
        motivo = std::string("\"") + campo + "\" ausente ou vazio";
        return false;
    }
    nome = valor.toString().toStdString();
    return true;
}

bool LerNomes(const QJsonObject& objeto, const char* campo, std::vector<std::string>& nomes,
              std::string& motivo)
{
    const QJsonValue valor = objeto[campo];
    // An empty array is refused as well as a non-array, so a key always has at least one field.
    if (!valor.isArray() || valor.toArray().isEmpty()) {
        motivo = std::string("\"") + campo + "\" ausente ou vazio";
        return false;
    }
    // Names are appended to what nomes already holds, and a failure partway leaves the earlier
    // ones in it; every caller discards the key on false.
    for (const QJsonValue& nome : valor.toArray()) {
        if (!nome.isString() || nome.toString().isEmpty()) {
            motivo = std::string("\"") + campo + "\" com um nome vazio";
            return false;
        }
        nomes.push_back(nome.toString().toStdString());
    }
    return true;
}

// The rules go into the statement as they stand: only the server's own words are taken.
bool LerRegra(const QJsonObject& objeto, const char* campo, std::string& regra, std::string& motivo)
{
    // These are the five referential actions a foreign key accepts; because the rule is pasted
    // into the statement as it stands, anything else is refused here, including a lowercase
    // spelling.
    static const std::set<std::string> regras{"RESTRICT", "NO ACTION", "CASCADE", "SET NULL",
                                              "SET DEFAULT"};
    const QJsonValue valor = objeto[campo];
    // Assigned before the check: a non-string value gives an empty text, which the set does not
    // hold, so one test covers both cases.
    regra = valor.toString().toStdString();
    if (!valor.isString() || !regras.count(regra)) {
        motivo = std::string("\"") + campo + "\" ausente ou desconhecida";
        return false;
    }
    return true;
}

// The key an object of the record describes, or the reason it describes none.
bool DeJson(const QJsonValue& valor, TChaveEstrangeira& chave, std::string& motivo)
{
    if (!valor.isObject()) {
        motivo = "uma chave não é um objeto";
        return false;
    }
    const QJsonObject objeto = valor.toObject();
    // The reads stop at the first failure, leaving its reason in motivo; the fields after it are
    // not read.
    if (!LerNome(objeto, "tabela", chave.Tabela, motivo) ||
        !LerNome(objeto, "nome", chave.Nome, motivo) ||
        !LerNome(objeto, "indice", chave.Indice, motivo) ||
        !LerNomes(objeto, "campos", chave.Campos, motivo) ||
        !LerNome(objeto, "tabelaReferenciada", chave.TabelaReferenciada, motivo) ||
        !LerNomes(objeto, "camposReferenciados", chave.CamposReferenciados, motivo) ||
        !LerRegra(objeto, "regraAtualizacao", chave.RegraAtualizacao, motivo) ||
        !LerRegra(objeto, "regraExclusao", chave.RegraExclusao, motivo))
        return false;
    // Checked with isBool rather than relying on toBool's default, so a missing flag is damage
    // rather than silently ascending.
    if (!objeto["indiceDescendente"].isBool()) {
        motivo = "\"indiceDescendente\" ausente";
        return false;
    }
    chave.IndiceDescendente = objeto["indiceDescendente"].toBool();
    // Fields pair with referenced fields by position, so the counts must match: two fields against
    // one referenced field is refused.
    if (chave.Campos.size() != chave.CamposReferenciados.size()) {
        motivo = "\"campos\" e \"camposReferenciados\" de tamanhos diferentes";
        return false;
    }
    return true;
}

// An index's row and the file's entry for it. In the table an index's definition says its
// kind, which no key's has.
QJsonObject ParaJson(const TIndicePendente& indice)
{
    // The "sql" entry is for reading only: DeJson for an index takes back just the table and the
    // name.
    return QJsonObject{
        {"tipo", "indice"},
        {"tabela", Texto(indice.Tabela)},
        {"nome", Texto(indice.Nome)},
        {"sql", Texto(indice.SQLAtivar())},
    };
}

bool EhIndice(const QJsonObject& objeto)
{
    // A missing "tipo" reads as an empty text, so a key's definition, which has no "tipo", is
    // never taken for an index.
    return objeto["tipo"].toString() == "indice";
}

// The row that says a run holds the destination's forced writes off: no table of the user's is
// named so, and its statement is left empty, as there is no SQL to turn them on.
const char* const TabelaEscritaForcada = "RDB$DATABASE";
const char* const NomeEscritaForcada = "ESCRITA FORCADA";

bool EhEscritaForcada(const QJsonObject& objeto)
{
    return objeto["tipo"].toString() == "escritaForcada";
}

// A trigger's row: under the catalogue's table of triggers, which no key or index names.
const char* const TabelaGatilhos = "RDB$TRIGGERS";

// This tests only the definition; Ler also requires the row's TABELA to be RDB$TRIGGERS before it
// takes the row as a trigger.
bool EhGatilho(const QJsonObject& objeto)
{
    return objeto["tipo"].toString() == "gatilho";
}

bool DeJson(const QJsonValue& valor, TIndicePendente& indice, std::string& motivo)
{
    if (!valor.isObject()) {
        motivo = "um índice não é um objeto";
        return false;
    }
    const QJsonObject objeto = valor.toObject();
    // Only the table and the name are read back for an index.
    return LerNome(objeto, "tabela", indice.Tabela, motivo) &&
           LerNome(objeto, "nome", indice.Nome, motivo);
}

void AcrescentarIndice(TLeituraChavesPendentes& leitura, std::set<std::string>& achados,
                       TIndicePendente indice)
{
    // Indexes are told apart by name alone: the first one seen with a name is kept and later ones
    // are dropped.
    if (achados.insert(indice.Nome).second)
        leitura.Indices.push_back(std::move(indice));
}

void AcrescentarChave(TLeituraChavesPendentes& leitura, std::set<std::string>& achadas,
            TChaveEstrangeira chave)
{
    // Keys are told apart by Identidade(). Ler adds the table's keys before the file's, so on a
    // duplicate the table's entry is the one kept.
    if (achadas.insert(chave.Identidade()).second)
        leitura.Chaves.push_back(std::move(chave));
}

// The mark a file carries; none for a file that does not exist, cannot be read or was written
// before files were marked.
std::optional<std::string> MarcaArquivo(const std::string& caminho)
{
    QFile arquivo(Texto(caminho));
    // An unreadable file is treated like an unmarked one: both give no mark.
    if (!arquivo.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A text that is not JSON gives a null document, whose object() is empty, so a damaged file
    // also gives no mark.
    const QJsonValue marca = QJsonDocument::fromJson(arquivo.readAll()).object().value("marca");
    if (!marca.isString())
        return std::nullopt;
    return marca.toString().toStdString();
}

} // namespace

// FArquivo comes from the same ChaveArquivo value that FBanco keeps, through ArquivoDe, so paths
// with equal keys share one file.
TRegistroChavesPendentes::TRegistroChavesPendentes(TConexao& destino)
    : FDestino(destino), FBanco(ChaveArquivo(destino.Banco())), FArquivo(ArquivoDe(destino.Banco()))
{
}

std::string TRegistroChavesPendentes::Pasta()
{
    // This is a fixed subfolder of the user's generic data location; GravarArquivo creates it when
    // needed, and reading does not require it to exist.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath("vorel-newdatabase/chaves-pendentes")
        .toStdString();
}

std::string TRegistroChavesPendentes::ArquivoDe(const std::string& arquivoDestino)
{
    // The hex SHA-1 of the key gives a name of 40 characters with no path separators, whatever the
    // destination's path contains.
    const QByteArray resumo =
        QCryptographicHash::hash(QByteArray::fromStdString(ChaveArquivo(arquivoDestino)),
                                 QCryptographicHash::Sha1)
            .toHex();
    return Pasta() + "/" + resumo.toStdString() + ".json";
}

std::optional<std::string> TRegistroChavesPendentes::MarcaTabela()
{
    // The mark is read from the table's description in the catalogue, cut to its first 60
    // characters; a UUID without braces has 36, so a mark written by Gravar fits whole.
    TConsulta consulta(&FDestino, std::string("select cast(substring(RDB$DESCRIPTION from 1 for "
                                              "60) as varchar(60)) from RDB$RELATIONS where "
                                              "RDB$RELATION_NAME = ") +
                                      LiteralSql(Tabela));
    consulta.Abrir();
    // No catalogue row means the table does not exist, which callers take as no record in the
    // database.
    if (consulta.Eof())
        return std::nullopt;
    return consulta.Campo(0).ComoTexto();
}

// A damaged file tells no mark: it is this database's as far as can be told, and its damage
// is told as such.
bool TRegistroChavesPendentes::ArquivoDesteBanco(const std::optional<std::string>& marca) const
{
    // Examples: table mark M and file mark M gives true; a file with another mark gives false; no
    // table (marca empty) and a marked file gives false; a file with no mark gives true in every
    // case.
    const std::optional<std::string> doArquivo = MarcaArquivo(FArquivo);
    return !doArquivo || (marca && *marca == *doArquivo);
}

void TRegistroChavesPendentes::PorDeLadoArquivoDeOutroBanco(
    const std::optional<std::string>& marca) const
{
    if (ArquivoDesteBanco(marca))
        return;
    // QFile::rename does not replace an existing target, so a file put aside earlier under this
    // name is removed first; only the latest foreign file is kept.
    const QString destino = Texto(FArquivo + ".outro-banco");
    QFile::remove(destino);
    QFile arquivo(Texto(FArquivo));
    // A failure throws, so a run never writes over a file it could not put aside.
    if (!arquivo.rename(destino))
        throw std::runtime_error("O registro das chaves estrangeiras pendentes de outro banco de "
                                 "dados (" +
                                 FArquivo + ") não pôde ser posto de lado: " +
                                 arquivo.errorString().toStdString());
}

TLeituraChavesPendentes TRegistroChavesPendentes::LerArquivo(const std::string& caminho)
{
    TLeituraChavesPendentes leitura;
    QFile arquivo(Texto(caminho));
    // No file is no damage: the reading is empty and Danos stays empty.
    if (!arquivo.exists())
        return leitura;
    // The lambda returns the partial reading, not lidas, so any damage gives back no keys,
    // indexes, triggers or forced-writes flag from this file, only the sentence and the names
    // danoComNomes adds.
    const auto dano = [&leitura, &caminho](const std::string& motivo) {
        leitura.Danos.push_back("O registro das chaves estrangeiras pendentes do DESTINO no "
                                "arquivo " +
                                caminho + " está danificado: " + motivo + ".");
        return leitura;
    };
    if (!arquivo.open(QIODevice::ReadOnly))
        return dano(arquivo.errorString().toStdString());
    QJsonParseError erro;
    const QJsonDocument documento = QJsonDocument::fromJson(arquivo.readAll(), &erro);
    // erro.offset is a byte position in the file, told so that a technician can find the fault.
    if (documento.isNull())
        return dano(erro.errorString().toStdString() + " na posição " +
                    std::to_string(erro.offset));
    if (!documento.isObject() || !documento.object()["chaves"].isArray())
        return dano("falta a lista \"chaves\"");
    // A damaged file gives none of its keys; those it still names are told to the caller.
    const auto danoComNomes = [&](const std::string& motivo) {
        // Runs before dano pushes its sentence, so index 0 in each entry points at that sentence,
        // the only one in this reading; Ler shifts it later. Entries with no readable table are
        // skipped, and an unreadable name becomes empty.
        for (const QJsonValue& valor : documento.object()["chaves"].toArray()) {
            const QJsonObject objeto = valor.toObject();
            const QJsonValue tabela = objeto["tabela"];
            if (tabela.isString() && !tabela.toString().isEmpty())
                leitura.Ilegiveis.push_back({tabela.toString().toStdString(),
                                             objeto["nome"].toString().toStdString(), 0});
        }
        return dano(motivo);
    };
    std::set<std::string> achadas;
    TLeituraChavesPendentes lidas;
    // Every key must read or none is kept: the first bad one ends the reading through
    // danoComNomes.
    for (const QJsonValue& valor : documento.object()["chaves"].toArray()) {
        TChaveEstrangeira chave;
        std::string motivo;
        if (!DeJson(valor, chave, motivo))
            return danoComNomes(motivo);
        AcrescentarChave(lidas, achadas, std::move(chave));
    }
    const QJsonValue indices = documento.object()["indices"];
    // An absent list is allowed, for files written before indexes were kept; a list that is
    // present must be an array.
    if (!indices.isUndefined() && !indices.isArray())
        return danoComNomes("\"indices\" não é uma lista");
    std::set<std::string> achados;
    for (const QJsonValue& valor : indices.toArray()) {
        TIndicePendente indice;
        std::string motivo;
        if (!DeJson(valor, indice, motivo))
            return danoComNomes(motivo);
        AcrescentarIndice(lidas, achados, std::move(indice));
    }
    const QJsonValue escritaForcada = documento.object().value("escritaForcada");
    if (!escritaForcada.isUndefined() && !escritaForcada.isBool())
        return danoComNomes("\"escritaForcada\" não é verdadeiro nem falso");
    // An absent flag reads as false through toBool.
    lidas.EscritaForcada = escritaForcada.toBool();
    const QJsonValue gatilhos = documento.object().value("gatilhos");
    if (!gatilhos.isUndefined() && !gatilhos.isArray())
        return dano("\"gatilhos\" não é uma lista");
    // Each trigger must be a non-empty name; duplicates within the file are kept as they are.
    for (const QJsonValue& gatilho : gatilhos.toArray()) {
        if (!gatilho.isString() || gatilho.toString().isEmpty())
            return dano("\"gatilhos\" com um nome vazio");
        lidas.Gatilhos.push_back(gatilho.toString().toStdString());
    }
    return lidas;
}

TLeituraChavesPendentes TRegistroChavesPendentes::Ler()
{
    TLeituraChavesPendentes leitura;
    std::set<std::string> achadas;
    std::set<std::string> achados;
    // The mark is taken first because it decides whether there are rows to read and, further down,
    // whether the file is this database's.
    const std::optional<std::string> marca = MarcaTabela();
    if (marca) {
        TConsulta consulta(&FDestino, std::string("select TABELA, NOME, DEFINICAO, SQL from ") +
                                          Tabela + " order by TABELA, NOME");
        try {
            // A failed open is told in Danos instead of thrown, and the loop below runs only while
            // the query reports itself open, so the file is still read.
            consulta.Abrir();
        } catch (const EBancoDados& erro) {
            leitura.Danos.push_back(std::string("A tabela ") + Tabela +
                                    " do DESTINO, que registra as chaves estrangeiras "
                                    "pendentes, não pôde ser lida: " +
                                    erro.what());
        }
        for (; consulta.Aberta() && !consulta.Eof(); consulta.Proximo()) {
            const std::string tabela = consulta.Campo("TABELA").ComoTexto();
            const std::string nome = consulta.Campo("NOME").ComoTexto();
            QJsonParseError erro;
            const QJsonDocument documento = QJsonDocument::fromJson(
                QByteArray::fromStdString(consulta.Campo("DEFINICAO").ComoTexto()), &erro);
            TChaveEstrangeira chave;
            TIndicePendente indice;
            // The forced-writes row needs all three: its definition's "tipo", TABELA RDB$DATABASE
            // and NOME ESCRITA FORCADA. A row with that definition under other names falls
            // through, is read as a key, fails, and is told as damage.
            if (!documento.isNull() && EhEscritaForcada(documento.object()) &&
                tabela == TabelaEscritaForcada && nome == NomeEscritaForcada) {
                leitura.EscritaForcada = true;
                continue;
            }
            if (!documento.isNull() && EhGatilho(documento.object()) &&
                tabela == TabelaGatilhos) {
                leitura.Gatilhos.push_back(nome);
                continue;
            }
            // A null document is neither kind; ehIndice is false there only to route the row to
            // the damage branch.
            const bool ehIndice = !documento.isNull() && EhIndice(documento.object());
            std::string motivo;
            // The reason comes from whichever step failed: the JSON parse, DeJson's own reason, or
            // a definition whose table and name differ from the row's columns, e.g. a row TABELA
            // A, NOME FK1 that holds the definition of FK2.
            if (documento.isNull())
                motivo = erro.errorString().toStdString();
            else if (ehIndice && DeJson(documento.object(), indice, motivo) &&
                     (indice.Tabela != tabela || indice.Nome != nome))
                motivo = "a definição é de outro índice";
            else if (!ehIndice && DeJson(documento.object(), chave, motivo) &&
                     (chave.Tabela != tabela || chave.Nome != nome))
                motivo = "a definição é de outra chave";
            // An empty motivo means the definition was read and matches its row.
            if (motivo.empty() && ehIndice)
                AcrescentarIndice(leitura, achados, std::move(indice));
            else if (motivo.empty())
                AcrescentarChave(leitura, achadas, std::move(chave));
            else {
                // An index's row is told by the statement the record writes for it, the
                // forced writes' and the triggers' by their names.
                if (!ehIndice && !tabela.empty() &&
                    consulta.Campo("SQL").ComoTexto().rfind("alter index ", 0) != 0 &&
                    !(tabela == TabelaEscritaForcada && nome == NomeEscritaForcada) &&
                    tabela != TabelaGatilhos)
                    leitura.Ilegiveis.push_back({tabela, nome, leitura.Danos.size()});
                // The Dano in Ilegiveis is taken before this push, so it is the index of this very
                // sentence: with two sentences already in Danos, it is 2.
                leitura.Danos.push_back(std::string("A tabela ") + Tabela +
                                        " do DESTINO, que registra as chaves estrangeiras "
                                        "pendentes, tem uma linha danificada (TABELA " +
                                        tabela + ", NOME " + nome + "): " + motivo + ".");
            }
        }
    }
    // The file is read only when its mark matches the table's or it has none; a foreign file adds
    // neither keys nor damage.
    TLeituraChavesPendentes arquivo =
        ArquivoDesteBanco(marca) ? LerArquivo(FArquivo) : TLeituraChavesPendentes{};
    // Merged after the table's rows using the same sets, so a key or index held in both copies
    // appears once, as the table holds it.
    for (TChaveEstrangeira& chave : arquivo.Chaves)
        AcrescentarChave(leitura, achadas, std::move(chave));
    for (TIndicePendente& indice : arquivo.Indices)
        AcrescentarIndice(leitura, achados, std::move(indice));
    // Forced writes are pending if either copy says so.
    leitura.EscritaForcada = leitura.EscritaForcada || arquivo.EscritaForcada;
    for (TChaveIlegivel& ilegivel : arquivo.Ilegiveis) {
        // The file's sentences are appended after the table's, so each index into the file's Danos
        // is shifted by the count already there: a file entry at 0 behind three table sentences
        // points at 3.
        ilegivel.Dano += leitura.Danos.size();
        leitura.Ilegiveis.push_back(std::move(ilegivel));
    }
    // Triggers are merged by name with a linear search, the table's first.
    for (std::string& gatilho : arquivo.Gatilhos)
        if (std::find(leitura.Gatilhos.begin(), leitura.Gatilhos.end(), gatilho) ==
            leitura.Gatilhos.end())
            leitura.Gatilhos.push_back(std::move(gatilho));
    for (std::string& dano : arquivo.Danos)
        leitura.Danos.push_back(std::move(dano));
    return leitura;
}

void TRegistroChavesPendentes::GravarChaves(const std::vector<TChaveEstrangeira>& chaves)
{
    // Both copies are read to keep the parts not being replaced; anything Ler told as damage is
    // not carried into the rewrite.
    const TLeituraChavesPendentes leitura = Ler();
    Gravar(chaves, leitura.Indices, leitura.EscritaForcada, leitura.Gatilhos);
}

void TRegistroChavesPendentes::GravarIndices(const std::vector<TIndicePendente>& indices)
{
    const TLeituraChavesPendentes leitura = Ler();
    Gravar(leitura.Chaves, indices, leitura.EscritaForcada, leitura.Gatilhos);
}

void TRegistroChavesPendentes::GravarEscritaForcada(bool escritaForcada)
{
    const TLeituraChavesPendentes leitura = Ler();
    Gravar(leitura.Chaves, leitura.Indices, escritaForcada, leitura.Gatilhos);
}

void TRegistroChavesPendentes::Gravar(const std::vector<TChaveEstrangeira>& chaves,
                                      const std::vector<TIndicePendente>& indices,
                                      bool escritaForcada, const std::vector<std::string>& gatilhos)
{
    // The mark is read first: it decides whether the table must be created, and GravarArquivo
    // needs it to put aside a foreign file and to mark the new one.
    std::optional<std::string> marca = MarcaTabela();
    // Nothing pending: the file goes first, then the table if it exists; GravarArquivo with empty
    // lists removes the file.
    if (chaves.empty() && indices.empty() && !escritaForcada && gatilhos.empty()) {
        GravarArquivo(chaves, indices, escritaForcada, gatilhos, marca);
        if (marca)
            ExcluirTabela();
        return;
    }
    // The table is created outside the transaction below, and the comment statement that follows,
    // also outside it, gives the table its mark.
    if (!marca)
        FDestino.Executar(SQLCriarTabela());
    // A new table, or an existing one with no mark yet, gets a random UUID of 36 characters
    // without braces as its mark.
    if (!marca || marca->empty()) {
        marca = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        FDestino.Executar(std::string("comment on table ") + Tabela + " is " + LiteralSql(*marca));
    }
    // Hundreds of keys are hundreds of rows: they go in a few blocks, not one trip each.
    std::vector<std::string> insercoes;
    const auto inserir = [&insercoes](const std::string& tabela, const std::string& nome,
                                      const std::string& definicao, const std::string& sql) {
        // Every value goes through LiteralSql; an empty statement is stored as null, which is what
        // the forced-writes row's empty statement becomes.
        insercoes.push_back(std::string("insert into ") + Tabela +
                            " (TABELA, NOME, DEFINICAO, SQL) values (" + LiteralSql(tabela) +
                            ", " + LiteralSql(nome) + ", " + LiteralSql(definicao) + ", " +
                            (sql.empty() ? std::string("null") : LiteralSql(sql)) + ")");
    };
    for (const TChaveEstrangeira& chave : chaves)
        inserir(chave.Tabela, chave.Nome,
                QJsonDocument(ParaJson(chave)).toJson(QJsonDocument::Compact).toStdString(),
                chave.SQLCriar());
    for (const TIndicePendente& indice : indices)
        inserir(indice.Tabela, indice.Nome,
                QJsonDocument(ParaJson(indice)).toJson(QJsonDocument::Compact).toStdString(),
                indice.SQLAtivar());
    // The forced-writes row carries fixed names so that Ler recognizes it, and no statement.
    if (escritaForcada)
        inserir(TabelaEscritaForcada, NomeEscritaForcada, "{\"tipo\":\"escritaForcada\"}", {});
    // A trigger's row keeps the statement that switches the trigger back on, with the trigger's
    // name built by NomeSql.
    for (const std::string& gatilho : gatilhos)
        inserir(TabelaGatilhos, gatilho, "{\"tipo\":\"gatilho\"}",
                "alter trigger " + NomeSql(gatilho) + " active");
    // The delete and the inserts share one transaction: a failure rolls back to the old rows and
    // rethrows, and the file is then left untouched.
    FDestino.IniciarTransacao();
    try {
        FDestino.Executar(std::string("delete from ") + Tabela);
        ExecutarEmBlocos(FDestino, insercoes);
        FDestino.Commit();
    } catch (...) {
        FDestino.Rollback();
        throw;
    }
    // The file is written only after the commit, so it never records rows the table failed to
    // take.
    GravarArquivo(chaves, indices, escritaForcada, gatilhos, marca);
}

// With nobody else attached (the run refuses a destination in use) only the server's garbage
// collector, cleaning the rows deleted as the keys were created, may still hold the table; it
// lets go only of a lock someone waits for, so the drop waits.
void TRegistroChavesPendentes::ExcluirTabela()
{
    // If the drop fails, the rollback and rethrow leave the table in place; Gravar has already
    // removed the file by then.
    FDestino.IniciarTransacaoComEspera(30);
    try {
        FDestino.Executar(std::string("drop table ") + Tabela);
        FDestino.Commit();
    } catch (...) {
        FDestino.Rollback();
        throw;
    }
}

// Index rows are told from key rows by their statement, which the record itself writes.
void TRegistroChavesPendentes::Remover(const TChaveEstrangeira& chave)
{
    // coalesce turns a null SQL into an empty text, so for such a row the test is true rather than
    // unknown and the row can be deleted.
    FDestino.Executar(std::string("delete from ") + Tabela + " where TABELA = " +
                      LiteralSql(chave.Tabela) + " and NOME = " + LiteralSql(chave.Nome) +
                      " and coalesce(SQL, '') not starting with 'alter index '");
}

void TRegistroChavesPendentes::Remover(const std::vector<TChaveEstrangeira>& chaves)
{
    // No keys means no statement, because an empty condition would leave the delete without a
    // valid where clause.
    if (chaves.empty())
        return;
    // Builds one condition, e.g. for two keys (TABELA = … and NOME = …) or (TABELA = …  and NOME =
    // …); the outer parentheses make the index-row test apply to each alternative.
    std::string condicao;
    for (const TChaveEstrangeira& chave : chaves)
        condicao += std::string(condicao.empty() ? "" : " or ") + "(TABELA = " +
                    LiteralSql(chave.Tabela) + " and NOME = " + LiteralSql(chave.Nome) + ")";
    FDestino.Executar(std::string("delete from ") + Tabela + " where (" + condicao +
                      ") and coalesce(SQL, '') not starting with 'alter index '");
}

void TRegistroChavesPendentes::Remover(const TIndicePendente& indice)
{
    // The opposite test: only a row whose statement starts with "alter index " goes, so a key of
    // the same table and name stays.
    FDestino.Executar(std::string("delete from ") + Tabela + " where TABELA = " +
                      LiteralSql(indice.Tabela) + " and NOME = " + LiteralSql(indice.Nome) +
                      " and SQL starting with 'alter index '");
}

void TRegistroChavesPendentes::GuardarArquivoDanificado()
{
    // LerArquivo reports no damage for a missing or readable file, so only a damaged file is
    // moved; the mark is not checked here.
    if (LerArquivo(FArquivo).Danos.empty())
        return;
    const QString destino = Texto(FArquivo + ".descartado");
    // The target is cleared first because QFile::rename will not replace it, so an earlier
    // discarded file is lost.
    QFile::remove(destino);
    QFile arquivo(Texto(FArquivo));
    if (!arquivo.rename(destino))
        throw std::runtime_error("O registro danificado das chaves estrangeiras pendentes (" +
                                 FArquivo + ") não pôde ser posto de lado: " +
                                 arquivo.errorString().toStdString());
}

void TRegistroChavesPendentes::GravarArquivo(const std::vector<TChaveEstrangeira>& chaves,
                                             const std::vector<TIndicePendente>& indices,
                                             bool escritaForcada,
                                             const std::vector<std::string>& gatilhos,
                                             const std::optional<std::string>& marca) const
{
    // Runs first on every write, removal included, so a foreign file is renamed aside rather than
    // overwritten or deleted.
    PorDeLadoArquivoDeOutroBanco(marca);
    const auto falha = [this](const QString& motivo) {
        return std::runtime_error("O registro das chaves estrangeiras pendentes (" + FArquivo +
                                  ") não pôde ser gravado: " + motivo.toStdString());
    };
    // Nothing pending: the file is removed if present, and later reads take its absence for an
    // empty record.
    if (chaves.empty() && indices.empty() && !escritaForcada && gatilhos.empty()) {
        QFile arquivo(Texto(FArquivo));
        if (arquivo.exists() && !arquivo.remove())
            throw falha(arquivo.errorString());
        return;
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(Texto(Pasta())))
        throw falha("a pasta não pôde ser criada");
    QJsonArray lista;
    for (const TChaveEstrangeira& chave : chaves)
        lista.append(ParaJson(chave));
    QJsonArray listaIndices;
    for (const TIndicePendente& indice : indices)
        listaIndices.append(ParaJson(indice));
    // "indices" is always written, even when empty, while "escritaForcada" and "gatilhos" appear
    // only when set; LerArquivo reads an absent one as false or empty.
    QJsonObject documento{{"banco", Texto(FBanco)}, {"chaves", lista}, {"indices", listaIndices}};
    // The mark ties the file to the table's description; without it the file is unmarked, and
    // ArquivoDesteBanco takes it as this database's.
    if (marca)
        documento["marca"] = Texto(*marca);
    if (escritaForcada)
        documento["escritaForcada"] = true;
    if (!gatilhos.empty())
        documento["gatilhos"] = Lista(gatilhos);

    // Written aside and renamed over the old record, so that a process killed while writing
    // leaves the old record or the new one, never half of one.
    QSaveFile arquivo(Texto(FArquivo));
    // write returns -1 on failure and commit does the rename; a failure at any step leaves the old
    // file in place and throws.
    if (!arquivo.open(QIODevice::WriteOnly) ||
        arquivo.write(QJsonDocument(documento).toJson()) < 0 || !arquivo.commit())
        throw falha(arquivo.errorString());
}
