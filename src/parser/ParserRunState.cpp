/*
 * On destruction closes each saved printer entry other than the one in use, then the configuration
 * in use.
 */
#include "parser/ParserRunState.h"

#include "parser/PrintConfig.h"

ParserRunState::~ParserRunState()
{
    for (int i = 0; i < m_SavedPrinters.GetCount(); ++i)
        if (m_SavedPrinters[i] && m_SavedPrinters[i] != m_pUsedConfig)
            m_SavedPrinters[i]->Close();
    if (m_pUsedConfig)
        m_pUsedConfig->Close();
}
