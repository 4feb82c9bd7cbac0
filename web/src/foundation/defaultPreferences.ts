// The preferences a page shows before the host's record has arrived (or when it cannot be
// read): the host's defaults, which a test keeps equal to the record the host writes.

import type { Preferences } from './types';

export const defaultPreferences: Readonly<Preferences> = {
  theme: 'midnight',
  fontFamily: 'system-ui',
  fontSizePx: 16,
  lineHeight: 1.7,
  maxWidthPx: 880,
  paragraphSpacingEm: 1.2,
  sidebarVisible: true,
  sidebarWidthPx: 260,
  statusBarVisible: true,
  focusMode: false,
  typewriterMode: false,
  sourceMode: false,
  strikethroughCompletedTasks: false,
  spellCheck: true,
  spellCheckUnderline: true,
  spellCheckLanguage: 'en_US',
  imageInsertBehavior: 'copyToAssets',
  imageAssetsFolderName: '',
  autoSave: true,
  autoSaveDelayMs: 1200,
  zoom: 1,
  exportPaperSize: 'a4',
  installPingEnabled: true,
  autoUpdateCheck: true,
  uiLanguage: 'system',
};
