/*
 * Works out single operators on characters, by comparison with '0' and '1', so operands that are
 * neither still give a digit.
 */
#include "engine/FormulaSyntax.h"

namespace truth {

char NegateChar(char operand) { return operand == '0' ? '1' : '0'; }

// With 'a' on both sides "~" gives '0' but "|" gives '1'; an operator outside the switch gives
// '0'.
char ApplyOperatorChar(char op, char left, char right) {
    bool one = false;
    switch (op) {
        case '^': one = left == right && left == '1'; break;
        case '+': one = left != right; break;
        case 'v': one = left == '1' || right == '1'; break;
        case '>': one = !(left == '1' && right == '0'); break;
        case '~': one = (left == '0' && right == '0') || (left == '1' && right == '1'); break;
        case '|': one = !(left == '1' && right == '1'); break;
        case '<': one = left == '0' && right == '0'; break;
        default: break;
    }
    return one ? '1' : '0';
}

}  // namespace truth
