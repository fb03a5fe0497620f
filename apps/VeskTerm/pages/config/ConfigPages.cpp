/*
 * Adds nothing: the list of page factories stays as it was.
 */
#include "catalogue/PageFactories.h"

void RegisterConfigPages(PageFactoryList&) {}
