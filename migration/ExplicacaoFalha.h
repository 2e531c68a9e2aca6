#pragma once

#include <string>

class EBancoDados;

// When a failure struck, which decides what the next command will do about it.
enum class TMomentoFalha {
    AntesDeAlterar, // while the two files were opened and compared: nothing was changed
    Importacao,     // during a run: the destination is incomplete until the next run
    Verificacao,    // during a check: nothing is ever changed
};

// Who gives the commands: the next step is told in its words, a button of the window or the
// command again.
enum class TInterfaceComando { Janela, LinhaComando };

// The command's two databases as it named them to the server (absolute paths), for what a
// failure tells of a path or a file: which part of a path the server cannot open, how much
// room the destination needs on a full disk.
struct TBancosComando {
    std::string Origem;
    std::string Destino;
};

// Turns a database failure that customer data or the surroundings cause (a text too long, a
// NULL for a required column, a repeated key, a missing parent row, a CHECK constraint, a lock
// held by another user, the connection lost, a file that is not a database or is empty, a full
// disk, a path the server cannot open or that is too long for it, a database in read-only
// mode, a server that refuses the login or is still starting) into one or two
// lines in plain Portuguese: what happened, with table, column, the row's key and the value's
// real length where known, and what to do next. Both programs put these lines before the
// server's own text, so the operator reads the same whichever he uses, but for how he gives the
// next command.
class TExplicacaoFalha {
public:
    // The lines joined by CR LF; empty for a failure of none of these kinds.
    static std::string Explicar(const EBancoDados& erro, TMomentoFalha momento,
                                TInterfaceComando interface = TInterfaceComando::Janela,
                                const TBancosComando& bancos = {});

    // The explanation and the failure's own text as the operator reads them: the server's words
    // under a heading of their own, so that they never run on from the plain ones. Without an
    // explanation, the failure's text alone.
    static std::string ComDetalhes(const std::string& explicacao, const std::string& detalhes);
    static constexpr const char* CabecalhoDetalhes = "Detalhes do servidor:";

    // Whether the failure is the server's refusal to let the tool in at all (a login it does
    // not take, a server still starting or not listening): a database that could not be
    // reached, wherever the command was.
    static bool SemAcesso(const EBancoDados& erro);
};
