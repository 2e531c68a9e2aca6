#pragma once

#include <string>
#include <vector>

class TConexao;

// Sends many statements as few execute blocks, each running its statements one after the other
// on the server: one round trip for dozens of statements instead of one each. Each statement
// goes through "execute statement", so that definitions (alter table, drop ...) go as well as
// data, and a block never refers to one table more often than the server allows.
//
// Inside the connection's open transaction when there is one; otherwise each block is a
// transaction of its own. A failing statement fails its whole block.
void ExecutarEmBlocos(TConexao& conexao, const std::vector<std::string>& comandos);

// The blocks ExecutarEmBlocos sends for those statements, in order.
std::vector<std::string> BlocosComandos(const std::vector<std::string>& comandos);
