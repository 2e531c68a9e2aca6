/*
 * Turns a database error into a message for the operator: what went wrong, in the operator's
 * terms, and what to do before running again. Explicar tries the causes in a fixed order, matching
 * the error's status codes and phrases in the server's English text. It pulls names, key values
 * and file paths out of that text, and prefers the table and key the error itself carries. For
 * disk and file causes it also asks the file system for free room, sizes and file identity. An
 * unrecognised error gives an empty string, which ComDetalhes turns into the bare details.
 */
#include "ExplicacaoFalha.h"

#include "ErroBancoDados.h"
#include "FormatoNumero.h"

#include <firebird/Interface.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <initializer_list>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace {

bool TemAlgum(const EBancoDados& erro, std::initializer_list<std::intptr_t> codigos)
{
    // True when the error carries at least one of the codes; an empty list gives false.
    return std::any_of(codigos.begin(), codigos.end(),
                       [&erro](std::intptr_t codigo) { return erro.TemCodigo(codigo); });
}

// The name that follows a marker in the server's text, quoted or bare: the constraint of
// 'constraint "FK_X"' or the table of 'on table "T"'.
std::string NomeApos(const std::string& texto, const std::string& marca)
{
    std::size_t i = texto.find(marca);
    if (i == std::string::npos)
        return {};
    i += marca.size();
    // Only the marker's first occurrence counts. A quoted name runs to its closing quote and is
    // empty if that quote is missing. A bare name runs to the next space, line break or comma, or
    // to the end: 'on table ORDERS, x' gives ORDERS.
    if (i < texto.size() && texto[i] == '"') {
        const std::size_t fim = texto.find('"', i + 1);
        return fim == std::string::npos ? std::string() : texto.substr(i + 1, fim - i - 1);
    }
    const std::size_t fim = texto.find_first_of(" \r\n,", i);
    return texto.substr(i, fim == std::string::npos ? std::string::npos : fim - i);
}

// The key value the server names for a repeated key or a missing parent: ("COL" = 5).
std::string ValorProblematico(const std::string& texto)
{
    static const std::string Marca = "Problematic key value is ";
    const std::size_t i = texto.find(Marca);
    if (i == std::string::npos)
        return {};
    // The line end is searched from the marker's start, and the marker holds no line break, so fim
    // always lies past the marker's end. The value is the rest of that line.
    const std::size_t fim = texto.find_first_of("\r\n", i);
    return texto.substr(i + Marca.size(),
                        fim == std::string::npos ? std::string::npos : fim - i - Marca.size());
}

// "T"."C" of a validation message, as table and column.
void TabelaColunaValidacao(const std::string& texto, std::string& tabela, std::string& coluna)
{
    static const std::string Marca = "validation error for column \"";
    std::size_t i = texto.find(Marca);
    if (i == std::string::npos)
        return;
    i += Marca.size();
    const std::size_t fim = texto.find('"', i);
    if (fim == std::string::npos)
        return;
    const std::string primeiro = texto.substr(i, fim - i);
    // A qualified name goes on with ".": "T"."C" gives table T and column C. A lone "C" sets only
    // the column and leaves the table as the caller passed it.
    if (texto.compare(fim, 3, "\".\"") == 0) {
        const std::size_t fimColuna = texto.find('"', fim + 3);
        tabela = primeiro;
        coluna = texto.substr(fim + 3, fimColuna == std::string::npos ? std::string::npos
                                                                      : fimColuna - fim - 3);
    } else {
        coluna = primeiro;
    }
}

std::string DaLinha(const EBancoDados& erro)
{
    // Empty when the error names no key, so callers can append it in every case.
    return erro.Chave().empty() ? std::string() : " (linha de chave " + erro.Chave() + ")";
}

std::string Tabela(const EBancoDados& erro, const std::string& daMensagem)
{
    // The table carried by the error wins over the one parsed from the message.
    return erro.Tabela().empty() ? daMensagem : erro.Tabela();
}

// The file the server names in an I/O failure: 'for file "/x/y.fdb"'.
std::string ArquivoDaFalha(const std::string& texto)
{
    static const std::string Marca = "for file \"";
    const std::size_t i = texto.find(Marca);
    if (i == std::string::npos)
        return {};
    const std::size_t fim = texto.find('"', i + Marca.size());
    return fim == std::string::npos ? std::string()
                                    : texto.substr(i + Marca.size(), fim - i - Marca.size());
}

// A size as the operator reads it: "820 KB", "1,5 MB", "2,3 GB".
std::string Tamanho(unsigned long long bytes)
{
    // Below 1024, whole bytes. Above that the value is divided by 1024 until it is under 1024 or
    // reaches TB, with one decimal below 10. For example, 1,572,864 bytes becomes 1536 KB, then
    // 1.5 MB, shown as "1,5 MB".
    if (bytes < 1024)
        return std::to_string(bytes) + " bytes";
    static const char* const Unidades[] = {"KB", "MB", "GB", "TB"};
    double valor = static_cast<double>(bytes) / 1024;
    int unidade = 0;
    // The unit stops at TB, so larger sizes stay in TB with a value of 1024 or more.
    while (valor >= 1024 && unidade < 3) {
        valor /= 1024;
        ++unidade;
    }
    char texto[32];
    std::snprintf(texto, sizeof texto, valor < 10 ? "%.1f %s" : "%.0f %s", valor,
                  Unidades[unidade]);
    std::string resultado = texto;
    // The decimal point becomes a comma, as in the messages' own language.
    if (const std::size_t ponto = resultado.find('.'); ponto != std::string::npos)
        resultado[ponto] = ',';
    return resultado;
}

// The room left on the disk of the file's folder; nothing known, -1.
long long Livre(const std::string& arquivo)
{
    const std::size_t barra = arquivo.rfind('/');
    // The folder is the part before the last slash. A name with no slash, or a file at the root,
    // gives the root.
    const std::string pasta = barra == std::string::npos || barra == 0 ? "/" : arquivo.substr(0, barra);
    struct statvfs dados {};
    if (statvfs(pasta.c_str(), &dados) != 0)
        return -1;
    // Free blocks available to an unprivileged process times the fragment size, which is the byte
    // count statvfs reports.
    return static_cast<long long>(dados.f_bavail) * static_cast<long long>(dados.f_frsize);
}

long long TamanhoArquivo(const std::string& arquivo)
{
    struct stat dados {};
    // -1 for an empty path or one that stat cannot read.
    return !arquivo.empty() && ::stat(arquivo.c_str(), &dados) == 0 ? dados.st_size : -1;
}

bool MesmoCaminho(const std::string& a, const std::string& b)
{
    struct stat dadosA {};
    struct stat dadosB {};
    if (a.empty() || b.empty())
        return false;
    // Equal device and inode mean the same file, even when the two paths are spelled differently
    // or go through a link. When either path cannot be read, their text alone decides.
    if (::stat(a.c_str(), &dadosA) == 0 && ::stat(b.c_str(), &dadosB) == 0)
        return dadosA.st_dev == dadosB.st_dev && dadosA.st_ino == dadosB.st_ino;
    return a == b;
}

// The database a path stands for, in the operator's words.
std::string Papel(const std::string& arquivo, const TBancosComando& bancos)
{
    // The destination is tried first, so a path naming the same file as both gets the
    // destination's role.
    if (MesmoCaminho(arquivo, bancos.Destino))
        return "do DESTINO";
    if (MesmoCaminho(arquivo, bancos.Origem))
        return "da ORIGEM";
    return {};
}

// The first part of a path with a colon in it, which the server takes for the name of a
// server ("host:path"), and whether it is the file's own name rather than a folder's.
bool ParteComDoisPontos(const std::string& caminho, std::string& parte, bool& arquivo)
{
    // Walks the path's parts between slashes from the left and returns the first part with a
    // colon. That part is the file's name when nothing follows it. For example, "/dados/a:b/x.fdb"
    // gives "a:b", a folder, after skipping the empty part before the first slash and "dados".
    std::size_t inicio = 0;
    while (inicio <= caminho.size()) {
        const std::size_t fim = std::min(caminho.find('/', inicio), caminho.size());
        const std::string nome = caminho.substr(inicio, fim - inicio);
        if (nome.find(':') != std::string::npos) {
            parte = nome;
            arquivo = fim == caminho.size();
            return true;
        }
        inicio = fim + 1;
    }
    return false;
}

// A path the server cannot open although the file is there: a colon in a folder's name.
std::string ExplicarCaminho(const EBancoDados& erro, const TBancosComando& bancos,
                            const std::string& proximo)
{
    // The source's path is tried before the destination's.
    for (const auto& [caminho, papel] : {std::pair{&bancos.Origem, "da ORIGEM"},
                                          std::pair{&bancos.Destino, "do DESTINO"}}) {
        std::string parte;
        bool ehArquivo = false;
        // A colon in a path is blamed only when the error is an unreachable server, a network
        // error or an I/O error. Any other error falls through to Explicar's later tests.
        if (TemAlgum(erro, {isc_unavailable, isc_network_error, isc_io_error}) &&
            ParteComDoisPontos(*caminho, parte, ehArquivo))
            return std::string("Caminho que o servidor não abre: ") +
                   (ehArquivo ? "o nome do arquivo " : "o nome da pasta ") + "\"" + parte +
                   "\", no caminho " + papel + " (" + *caminho +
                   "), tem dois-pontos (:), que o servidor Firebird lê como o nome de outro "
                   "servidor.\r\nRenomeie " +
                   (ehArquivo ? "o arquivo" : "essa pasta") +
                   " sem os dois-pontos (ou mova o arquivo para outra pasta) e " + proximo;
    }
    return {};
}

// A disk with no room left, for the database the server was writing: how much the destination
// needs (its source's size, which the copy roughly takes again) and how much there is.
std::string ExplicarDiscoCheio(const EBancoDados& erro, const TBancosComando& bancos,
                               const std::string& proximo)
{
    // The path comes from the server's text. Without one, the free room is looked up for the
    // destination's folder, and the message names no role.
    const std::string arquivo = ArquivoDaFalha(erro.what());
    const std::string papel = Papel(arquivo, bancos);
    const long long livre = Livre(arquivo.empty() ? bancos.Destino : arquivo);
    std::string fato = "Disco cheio: o disco " +
                       (papel.empty() ? std::string("do arquivo ") + arquivo
                                      : "do arquivo " + std::string(papel) + " (" + arquivo + ")") +
                       " não tem mais espaço livre" +
                       (livre >= 0 ? " (" + Tamanho(static_cast<unsigned long long>(livre)) +
                                         " livres)"
                                   : std::string()) +
                       ".";
    const long long origem = TamanhoArquivo(bancos.Origem);
    // Only for the destination, and only when the source's size is known. The copy takes roughly
    // the source's size again, so the room to free is that size less what the destination already
    // holds. For example, a 2 GB source over a 500 MB destination asks for about 1,5 GB.
    if (papel == "do DESTINO" && origem > 0) {
        // A destination file whose size cannot be read counts as 0, so the message asks for the
        // source's whole size.
        const long long destino = std::max(TamanhoArquivo(arquivo), 0LL);
        fato += " O DESTINO precisa de cerca de " +
                Tamanho(static_cast<unsigned long long>(origem)) +
                ", o tamanho do arquivo da ORIGEM" +
                (destino > 0 ? " (ele já ocupa " +
                                   Tamanho(static_cast<unsigned long long>(destino)) + ")"
                             : std::string()) +
                ".";
        return fato + "\r\nLibere ao menos " +
               Tamanho(static_cast<unsigned long long>(std::max(origem - destino, 0LL))) +
               " nesse disco (ou mova o DESTINO para um disco com mais espaço) e " + proximo;
    }
    return fato + "\r\nLibere espaço nesse disco e " + proximo;
}

// A file the server read less of than a database's first page: empty, or not a database.
std::string ExplicarArquivoCurto(const EBancoDados& erro, const TBancosComando& bancos,
                                 const std::string& proximo)
{
    const std::string arquivo = ArquivoDaFalha(erro.what());
    const std::string papel = Papel(arquivo, bancos);
    const std::string nome = papel.empty() ? "o arquivo " + arquivo
                                           : "o arquivo " + papel + " (" + arquivo + ")";
    const long long tamanho = TamanhoArquivo(arquivo);
    // A 0-byte file gets its own wording. A size that cannot be read leaves the byte count out of
    // the message.
    const std::string fato =
        tamanho == 0 ? "Arquivo vazio: " + nome +
                           " tem 0 bytes; não é um banco de dados (um arquivo criado vazio ou "
                           "uma cópia que não chegou a ser feita)."
                     : "Arquivo que não é um banco de dados: " + nome +
                           (tamanho > 0 ? " tem só " + Milhares(tamanho) + " bytes," : "") +
                           " menos que a primeira página de um banco de dados Firebird.";
    return fato + "\r\nEscolha o arquivo .fdb correto (ou copie o banco de dados de novo) e " +
           proximo;
}

// What the next command does after the operator has corrected the cause.
std::string Proximo(TMomentoFalha momento, TInterfaceComando interface)
{
    const bool janela = interface == TInterfaceComando::Janela;
    switch (momento) {
    case TMomentoFalha::AntesDeAlterar:
        return janela ? "clique em \"Iniciar\" novamente; nada foi alterado."
                      : "execute o comando novamente; nada foi alterado.";
    case TMomentoFalha::Verificacao:
        return janela ? "clique em \"Verificar\" novamente; nada foi alterado."
                      : "execute a verificação novamente; nada foi alterado.";
    case TMomentoFalha::Importacao:
        // The import case, like any value the switch does not name, ends after it with the advice
        // that the next import completes the destination.
        break;
    }
    return janela ? "clique em \"Iniciar\" novamente; a próxima importação completa o DESTINO."
                  : "execute o comando novamente; a próxima importação completa o DESTINO.";
}

} // namespace

bool TExplicacaoFalha::SemAcesso(const EBancoDados& erro)
{
    // Refused logins, a server that cannot be reached when connecting, and a shutdown in progress.
    // Network failures on an open connection are not among them.
    return TemAlgum(erro, {isc_login, isc_login_error, isc_net_connect_err,
                           isc_net_connect_listen_err, isc_shutinprog});
}

std::string TExplicacaoFalha::Explicar(const EBancoDados& erro, TMomentoFalha momento,
                                       TInterfaceComando interface, const TBancosComando& bancos)
{
    // The server's English text, searched below for phrases and names.
    const std::string texto = erro.what();
    const std::string proximo = Proximo(momento, interface);

    // The order of the tests decides which message an error with several codes gets. The colon
    // test comes first because it accepts network and I/O codes that the later tests would read as
    // a lost connection or an unreadable file.
    if (const std::string caminho = ExplicarCaminho(erro, bancos, proximo); !caminho.empty())
        return caminho;

    // A full disk is recognised by the system error number or, failing that, by the phrase in the
    // server's text.
    if (erro.TemCodigo(isc_io_error) &&
        (erro.ErroSistema() == ENOSPC || texto.find("No space left on device") != std::string::npos))
        return ExplicarDiscoCheio(erro, bancos, proximo);

    if (erro.TemCodigo(isc_io_error) && texto.find("File size is less than expected") != std::string::npos)
        return ExplicarArquivoCurto(erro, bancos, proximo);

    if (erro.TemCodigo(isc_read_only_database))
        return "Banco de dados somente leitura: o servidor recusou uma gravação porque o banco de "
               "dados está em modo somente leitura (read-only).\r\nTire-o desse modo (gfix "
               "-mode read_write e o arquivo) e " +
               proximo;

    // The unreachable-server codes are tested before isc_login, so an error carrying both reads as
    // an unavailable server rather than a refused password.
    if (TemAlgum(erro, {isc_login_error, isc_net_connect_err, isc_net_connect_listen_err,
                        isc_shutinprog}))
        return "Servidor Firebird indisponível: o servidor Firebird (127.0.0.1) não aceitou a "
               "conexão; ele pode estar iniciando, parando ou parado.\r\nAguarde alguns "
               "segundos (ou inicie o servidor Firebird) e " +
               proximo;

    if (erro.TemCodigo(isc_login))
        return "Acesso negado: o servidor Firebird (127.0.0.1) não aceitou o usuário SYSDBA e a "
               "senha com que esta ferramenta se conecta.\r\nConfira se a senha do SYSDBA nesse "
               "servidor é a da instalação Vorel e " +
               proximo;

    // When the error names the exceeded column, the message gives the text's length and the
    // column's capacity. Otherwise it names only the table, if known, and the key.
    if (erro.TemCodigo(isc_string_truncation)) {
        const std::string tabela = Tabela(erro, {});
        std::string fato = "Texto longo demais";
        if (!erro.ColunaExcedida().empty())
            fato += ": a coluna " + erro.ColunaExcedida() + (tabela.empty() ? "" : " da tabela " + tabela) +
                    DaLinha(erro) + " tem na ORIGEM um texto de " + std::to_string(erro.Caracteres()) +
                    " caracteres, e o DESTINO comporta " + std::to_string(erro.Capacidade()) + ".";
        else
            fato += (tabela.empty() ? std::string(": um texto") : ": um texto da tabela " + tabela) +
                    DaLinha(erro) + " não cabe na sua coluna do DESTINO.";
        return fato + "\r\nEncurte esse texto na ORIGEM (ou aumente a coluna no DESTINO) e " + proximo;
    }

    // Only a validation failure on a null value. Other validation errors go on to the later tests
    // and may end with an empty result.
    if (erro.TemCodigo(isc_not_valid) && texto.find("*** null ***") != std::string::npos) {
        std::string tabela, coluna;
        TabelaColunaValidacao(texto, tabela, coluna);
        // The table the error carries replaces the one parsed from the qualified column name.
        tabela = Tabela(erro, tabela);
        return "Valor obrigatório ausente: a coluna " + coluna +
               (tabela.empty() ? "" : " da tabela " + tabela) +
               " não aceita nulo no DESTINO, e a linha" +
               (erro.Chave().empty() ? std::string() : " de chave " + erro.Chave()) +
               " da ORIGEM não tem valor nela.\r\nPreencha essa coluna na ORIGEM (ou permita nulo "
               "nela no DESTINO) e " +
               proximo;
    }

    if (TemAlgum(erro, {isc_unique_key_violation, isc_no_dup})) {
        const std::string tabela = Tabela(erro, NomeApos(texto, "on table "));
        // A duplicate in a unique index names its index after a different phrase than a unique or
        // primary key constraint does.
        const std::string restricao = erro.TemCodigo(isc_no_dup) ? NomeApos(texto, "unique index ")
                                                                 : NomeApos(texto, "constraint ");
        const std::string valor = ValorProblematico(texto);
        return "Chave repetida: a tabela " + tabela + " recebeu duas linhas com o mesmo valor em " +
               restricao + (valor.empty() ? "" : ", " + valor) + DaLinha(erro) +
               ".\r\nExclua ou corrija a linha repetida na ORIGEM e " + proximo;
    }

    if (erro.TemCodigo(isc_foreign_key)) {
        const std::string tabela = Tabela(erro, NomeApos(texto, "on table "));
        const std::string valor = ValorProblematico(texto);
        return "Registro pai ausente: linhas da tabela " + tabela +
               " apontam, pela chave estrangeira " + NomeApos(texto, "constraint ") +
               ", para um registro que não existe" + (valor.empty() ? "" : " (" + valor + ")") +
               ".\r\nCadastre o registro pai ou corrija essas linhas na ORIGEM e " + proximo;
    }

    if (erro.TemCodigo(isc_check_constraint)) {
        // The server does not always fill the names in.
        const std::string tabela = Tabela(erro, NomeApos(texto, "on view or table "));
        const std::string restricao = NomeApos(texto, "CHECK constraint ");
        return "Restrição CHECK violada: uma linha da tabela " + tabela + DaLinha(erro) +
               (restricao.empty() ? std::string(" não atende a uma restrição CHECK")
                                  : " não atende à restrição " + restricao) +
               " do DESTINO.\r\nCorrija esse valor na ORIGEM (ou a restrição no DESTINO) e " + proximo;
    }

    // A lock, a deadlock, an update conflict, an object in use and a lock timeout all get the same
    // advice: close the other connections.
    if (TemAlgum(erro, {isc_lock_conflict, isc_deadlock, isc_update_conflict, isc_obj_in_use,
                        isc_lock_timeout}))
        return "Bloqueio de outro usuário: outra conexão ao banco de dados mantém bloqueado o que "
               "este comando precisa alterar.\r\nFeche o sistema Vorel e as outras conexões com a "
               "ORIGEM e o DESTINO e " +
               proximo;

    // Reached only when the colon test above has passed, since that test takes isc_network_error
    // and isc_unavailable first for a path with a colon.
    if (TemAlgum(erro, {isc_network_error, isc_net_read_err, isc_net_write_err, isc_conn_lost,
                        isc_lost_db_connection, isc_att_shutdown, isc_shutdown, isc_unavailable}))
        return "Conexão perdida: a ligação com o servidor Firebird (127.0.0.1) caiu ou o banco de "
               "dados foi desligado.\r\nConfira se o servidor Firebird está em execução e o banco "
               "de dados está disponível e " +
               proximo;

    if (TemAlgum(erro, {isc_bad_db_format, isc_wrong_ods}))
        return "Arquivo que não é um banco de dados: o arquivo escolhido não é um banco de dados "
               "Firebird que este servidor abra.\r\nEscolha o arquivo .fdb correto e " +
               proximo;

    // The last I/O case: an I/O error that is neither a full disk, nor a short file, nor a path
    // with a colon.
    if (erro.TemCodigo(isc_io_error))
        return "Arquivo inacessível: o servidor Firebird não conseguiu abrir o arquivo (ele não "
               "existe ou o servidor não tem permissão para lê-lo).\r\nConfira o arquivo escolhido "
               "e as permissões da pasta e " +
               proximo;

    // Unrecognised: empty, so ComDetalhes shows the details alone.
    return {};
}

std::string TExplicacaoFalha::ComDetalhes(const std::string& explicacao, const std::string& detalhes)
{
    // With no explanation the details stand alone. Otherwise they follow it under
    // CabecalhoDetalhes, separated by line breaks.
    if (explicacao.empty())
        return detalhes;
    return explicacao + "\r\n" + CabecalhoDetalhes + "\r\n" + detalhes;
}
