#include "catalogue/PageFactories.h"

void RegisterVideoPages(PageFactoryList&) {}
