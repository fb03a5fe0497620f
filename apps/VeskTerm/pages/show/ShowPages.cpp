#include "catalogue/PageFactories.h"

void RegisterShowPages(PageFactoryList&) {}
