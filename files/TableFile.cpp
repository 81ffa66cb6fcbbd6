#include "files/TableFile.h"
