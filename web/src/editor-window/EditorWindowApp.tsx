// The editor window: tabs with their documents, the banner, dialogs, and the window-wide
// behaviours wired together.

import { useCallback, useEffect, useLayoutEffect, useState } from 'react';
import { getCurrentWindow } from '../framework/window';
import { COPY_FAILED_MESSAGE } from '../editor/copyCommands';
import { DialogHost } from '../foundation/dialogs';
import { useUiLanguage } from '../foundation/i18n';
import { ignoreFailure } from '../framework/ignored';
import { errorText } from '../foundation/errors';
import { getRecentFiles, revealInFileManager, setNativeTheme, setSpellLanguage, syncMenuState } from '../foundation/ipc';
import { usePreferences } from '../foundation/preferences';
import { cssVariables, useThemeAttribute } from '../foundation/theme';
import { DocumentTab, type EditorOptions } from './documents/DocumentTab';
import { windowDocumentEnvironment } from './documents/documentEnvironment';
import { RecentFiles } from './documents/recentFiles';
import { defaultAutoSaveDelayMs, type AutoSaveOptions } from './documents/useAutoSave';
import { ErrorBanner } from './ErrorBanner';
import { TabBar } from './TabBar';
import { createTabTransfer } from './tabs/tabTransfer';
import { useSeedIntake } from './tabs/useSeedIntake';
import { useTabs } from './tabs/useTabs';
import { useRunOnce } from './useRunOnce';
import { welcomeMarkdown } from './welcome';
import { useCloseGuard, useFileActions, useOpenRequests, useWindowDrop } from './windowBehaviours';
import './windowChrome.css';

/** Puts text on the clipboard. */
async function copyText(text: string): Promise<void> {
  await navigator.clipboard.writeText(text);
}

export function EditorWindowApp() {
  const { preferences, updatePreferences } = usePreferences();
  const [label] = useState(() => getCurrentWindow().label);
  const isMain = label === 'main';
  const [message, setMessage] = useState<string | null>(null);
  const [recent] = useState(() => new RecentFiles());

  // Start-up requests, in order: the preferences (above), the recent list, the session (in
  // "main", inside useTabs), the pending seed (elsewhere), the held files.
  useEffect(() => {
    getRecentFiles().then(recent.set, ignoreFailure('reading the recent files'));
  }, [recent]);
  const onNotice = useCallback((text: string) => setMessage(text), []);
  const tabs = useTabs(welcomeMarkdown, windowDocumentEnvironment(recent), { persistSession: isMain, showError: onNotice });
  const { list } = tabs;

  useSeedIntake(label, list);
  const [transfer] = useState(() => createTabTransfer(list.detachTab, list.receiveTab, onNotice));
  useEffect(() => {
    getCurrentWindow()
      .setFullscreen(false)
      .catch(ignoreFailure('leaving full screen'));
  }, []);
  const openOnce = useRunOnce();
  useOpenRequests(list, openOnce);

  useWindowDrop(list, onNotice);
  useFileActions(list, onNotice);
  useCloseGuard(list, tabs.anyDirty);

  // Reactions to the preferences.
  useThemeAttribute(preferences?.theme ?? 'midnight');
  useUiLanguage(preferences?.uiLanguage);
  const theme = preferences?.theme;
  useEffect(() => {
    if (theme) setNativeTheme(theme).catch(ignoreFailure('setting the window theme'));
  }, [theme]);
  useLayoutEffect(() => {
    if (!preferences) return;
    const style = document.documentElement.style;
    for (const [name, value] of Object.entries(cssVariables(preferences))) style.setProperty(name, value);
    syncMenuState(preferences).catch(ignoreFailure('updating the menu check marks'));
  }, [preferences]);

  // The spelling language: a reply for a language asked for earlier is not acted on.
  const spellLanguage = preferences?.spellCheckLanguage;
  useEffect(() => {
    if (spellLanguage === undefined) return;
    let current = true;
    setSpellLanguage(spellLanguage).then(
      (tag) => {
        if (current && tag !== spellLanguage)
          setMessage("That dictionary couldn't be read. Spelling is being checked against English.");
      },
      ignoreFailure('choosing the spelling language'),
    );
    return () => {
      current = false;
    };
  }, [spellLanguage]);

  const editorOptions: EditorOptions = {
    sourceMode: preferences?.sourceMode ?? false,
    focusMode: preferences?.focusMode ?? false,
    typewriterMode: preferences?.typewriterMode ?? false,
    strikethroughCompletedTasks: preferences?.strikethroughCompletedTasks ?? false,
    spellCheck: preferences?.spellCheck ?? true,
    spellCheckUnderline: preferences?.spellCheckUnderline ?? true,
  };
  const autoSave: AutoSaveOptions = {
    autoSave: preferences?.autoSave ?? true,
    autoSaveDelayMs: preferences?.autoSaveDelayMs ?? defaultAutoSaveDelayMs,
  };

  const sidebarVisible = preferences?.sidebarVisible ?? true;
  return (
    <div className="app-shell">
      <TabBar
        tabs={tabs.tabs}
        activeTabId={tabs.activeTabId}
        sidebarVisible={sidebarVisible}
        onToggleSidebar={() => updatePreferences({ sidebarVisible: !sidebarVisible })}
        onSelectTab={list.setActiveTab}
        onCloseTab={(id) => void list.closeTab(id)}
        onCloseOthers={(id) => void list.closeOthers(id)}
        onCloseAll={() => void list.closeAll()}
        onNewTab={list.openNewTab}
        onReorderTab={list.reorderTab}
        onDetachTab={(id, x, y) => void transfer.detachToNewWindow(id, x, y)}
        onReattachTab={(id, target) => void transfer.reattachToWindow(id, target)}
        onCopyPath={(path) => void copyText(path).catch(() => setMessage(COPY_FAILED_MESSAGE))}
        onRevealPath={(path) => void revealInFileManager(path).catch((err) => setMessage(errorText(err)))}
      />
      <div className="app-body">
        <main className="editor-pane">
          {tabs.tabs.map((tab) => (
            <DocumentTab
              key={tab.id}
              tabId={tab.id}
              model={tab.model}
              active={tab.id === tabs.activeTabId}
              options={editorOptions}
              autoSave={autoSave}
              onEditorChange={list.setTabEditor}
              onNotice={onNotice}
            />
          ))}
        </main>
      </div>
      <ErrorBanner message={message} onDismiss={() => setMessage(null)} />
      <DialogHost />
    </div>
  );
}
