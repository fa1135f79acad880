#include "appli.h"
