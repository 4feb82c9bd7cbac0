// The editor window: tabs with their documents, the banner, dialogs, and the window-wide
// behaviours wired together.

import { useCallback, useEffect, useLayoutEffect, useState } from 'react';
import { getCurrentWindow } from '../framework/window';
import { COPY_FAILED_MESSAGE } from '../editor/copyCommands';
import { defaultPreferences } from '../foundation/defaultPreferences';
import { DialogHost } from '../foundation/dialogs';
import { useUiLanguage } from '../foundation/i18n';
import { ignoreFailure } from '../framework/ignored';
import { errorText } from '../foundation/errors';
import { revealInFileManager, setNativeTheme, setSpellLanguage, syncMenuState } from '../foundation/ipc';
import { usePreferences } from '../foundation/preferences';
import { cssVariables, useThemeAttribute } from '../foundation/theme';
import { DocumentTab, type EditorOptions } from './documents/DocumentTab';
import { windowDocumentEnvironment } from './documents/documentEnvironment';
import { RecentFiles } from './documents/recentFiles';
import type { AutoSaveOptions } from './documents/useAutoSave';
import { useExport } from '../editor/export/useExport';
import { ImageToolbar } from '../editor/image/ImageToolbar';
import { useImageInsertion } from '../editor/image/imageInsertion';
import { FindReplacePanel } from '../editor/search/FindReplacePanel';
import { useFindReplace } from '../editor/search/useFindReplace';
import { clearSpellCache } from '../editor/spelling/spellcheckExtension';
import { ErrorBanner } from './ErrorBanner';
import { TabBar } from './TabBar';
import { tabPath } from './tabs/tabRecords';
import { createTabTransfer } from './tabs/tabTransfer';
import { useSeedIntake } from './tabs/useSeedIntake';
import { useTabs } from './tabs/useTabs';
import { useToolActions } from './toolActions';
import { useRunOnce } from './useRunOnce';
import { welcomeMarkdown } from './welcome';
import { useCloseGuard, useFileActions, useOpenRequests, useWindowDrop } from './windowBehaviours';
import { Sidebar } from './sidebar/Sidebar';
import { SidebarContextMenu } from './sidebar/SidebarContextMenu';
import { useSidebarCommands } from './sidebar/sidebarCommands';
import { useFolder } from './sidebar/useFolder';
import { useRecentFiles } from './sidebar/useRecentFiles';
import { useSidebarActions } from './sidebar/useSidebarActions';
import { useSidebarResize } from './sidebar/useSidebarResize';
import './sidebar/sidebar.css';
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
  const onNotice = useCallback((text: string) => setMessage(text), []);

  // Start-up requests, in order: the preferences (above), the recent list, the session (in
  // "main", inside useTabs), the pending seed (elsewhere), the held files.
  const recentList = useRecentFiles(recent, onNotice);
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

  const activePath = tabPath(tabs.activeTab);
  const activeEditor = tabs.activeEditor;
  const images = useImageInsertion({ editor: activeEditor, documentPath: activePath, preferences, onError: onNotice });
  const folder = useFolder(onNotice);
  useWindowDrop(list, onNotice, images.insertImageFromPath, folder.loadFolder);
  useFileActions(list, onNotice);
  useCloseGuard(list, tabs.anyDirty);

  // The writing tools act on the active tab's editor.
  const find = useFindReplace(activeEditor);
  const exporter = useExport({
    editor: activeEditor,
    documentPath: activePath,
    theme: (preferences ?? defaultPreferences).theme,
    exportPaperSize: (preferences ?? defaultPreferences).exportPaperSize,
    onError: onNotice,
  });
  useToolActions({
    openFind: find.open,
    exportHtml: () => void exporter.exportHtml(),
    exportPdf: () => void exporter.exportPdf(),
    pickImage: () => void images.pickImage(),
  });

  // Reactions to the preferences.
  useThemeAttribute((preferences ?? defaultPreferences).theme);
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
        // Verdicts of the earlier language no longer hold.
        if (current) clearSpellCache();
        if (current && tag !== spellLanguage)
          setMessage("That dictionary couldn't be read. Spelling is being checked against English.");
      },
      ignoreFailure('choosing the spelling language'),
    );
    return () => {
      current = false;
    };
  }, [spellLanguage]);

  const shown = preferences ?? defaultPreferences;
  const editorOptions: EditorOptions = {
    sourceMode: shown.sourceMode,
    focusMode: shown.focusMode,
    typewriterMode: shown.typewriterMode,
    strikethroughCompletedTasks: shown.strikethroughCompletedTasks,
    spellCheck: shown.spellCheck,
    spellCheckUnderline: shown.spellCheckUnderline,
  };
  const autoSave: AutoSaveOptions = { autoSave: shown.autoSave, autoSaveDelayMs: shown.autoSaveDelayMs };

  const sidebarVisible = shown.sidebarVisible;
  const toggleSidebar = () => updatePreferences({ sidebarVisible: !sidebarVisible });
  useSidebarCommands({ toggleSidebar, openFolder: () => void folder.openFolder(), clearRecent: () => void recentList.clear() });
  const sidebarActions = useSidebarActions({
    openPath: (path) => void list.openFileInNewTab(path),
    retargetTabPaths: list.retargetTabPaths,
    onRecentFilesChanged: recentList.apply,
    onError: onNotice,
  });
  const resize = useSidebarResize(shown.sidebarWidthPx, (width) => updatePreferences({ sidebarWidthPx: width }));
  const menu = sidebarActions.menu;
  const menuTabId = menu ? tabs.tabs.find((t) => tabPath(t) === menu.target.path)?.id : undefined;
  const copyPath = (path: string) => void copyText(path).catch(() => setMessage(COPY_FAILED_MESSAGE));
  return (
    <div className="app-shell">
      <TabBar
        tabs={tabs.tabs}
        activeTabId={tabs.activeTabId}
        sidebarVisible={sidebarVisible}
        onToggleSidebar={toggleSidebar}
        onSelectTab={list.setActiveTab}
        onCloseTab={(id) => void list.closeTab(id)}
        onCloseOthers={(id) => void list.closeOthers(id)}
        onCloseAll={() => void list.closeAll()}
        onNewTab={list.openNewTab}
        onReorderTab={list.reorderTab}
        onDetachTab={(id, x, y) => void transfer.detachToNewWindow(id, x, y)}
        onReattachTab={(id, target) => void transfer.reattachToWindow(id, target)}
        onCopyPath={copyPath}
        onRevealPath={(path) => void revealInFileManager(path).catch((err) => setMessage(errorText(err)))}
      />
      <div className="app-body">
        {sidebarVisible && (
          <>
            <Sidebar
              widthPx={resize.displayWidth}
              recentFiles={recentList.recentFiles}
              folderEntries={folder.folderEntries}
              folderPath={folder.folderPath}
              activePath={activePath}
              onOpenPath={list.openFileInNewTab}
              onOpenMenu={sidebarActions.openMenu}
            />
            {menu && (
              <SidebarContextMenu
                origin={menu}
                target={menu.target}
                isOpenInTab={menuTabId !== undefined}
                onClose={sidebarActions.closeMenu}
                actions={{
                  open: () => void list.openFileInNewTab(menu.target.path),
                  newFile: () => void sidebarActions.newFile(menu.target),
                  newFolder: () => void sidebarActions.newFolder(menu.target),
                  rename: () => void sidebarActions.rename(menu.target),
                  copyPath: () => copyPath(menu.target.path),
                  reveal: () => void sidebarActions.reveal(menu.target),
                  closeTab: () => void (menuTabId !== undefined && list.closeTab(menuTabId)),
                  removeFromRecent: () => void recentList.remove(menu.target.path),
                  moveToTrash: () => void sidebarActions.moveToTrash(menu.target),
                }}
              />
            )}
            <div
              className={resize.isDragging ? 'sidebar-resize-handle sidebar-resize-handle--active' : 'sidebar-resize-handle'}
              role="separator"
              aria-orientation="vertical"
              aria-label="Resize sidebar"
              onPointerDown={resize.onPointerDown}
              onPointerMove={resize.onPointerMove}
              onPointerUp={resize.onPointerUp}
              onPointerCancel={resize.onPointerCancel}
            />
          </>
        )}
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
              onPasteImageFiles={(files) => void images.insertImageFiles(files)}
            />
          ))}
          {activeEditor && (
            <ImageToolbar key={tabs.activeTabId} editor={activeEditor} onPickReplacement={images.pickAndStoreImage} onError={onNotice} />
          )}
          {find.visible && (
            <FindReplacePanel
              query={find.query}
              replacement={find.replacement}
              caseSensitive={find.caseSensitive}
              showReplace={find.showReplace}
              matchCount={find.matchCount}
              activeIndex={find.activeIndex}
              onQueryChange={find.setQuery}
              onReplacementChange={find.setReplacement}
              onToggleCaseSensitive={find.toggleCaseSensitive}
              onToggleReplace={() => find.setShowReplace(!find.showReplace)}
              onFindNext={find.findNext}
              onFindPrevious={find.findPrevious}
              onReplaceActive={find.replaceActive}
              onReplaceAll={find.replaceAll}
              onClose={find.close}
            />
          )}
        </main>
      </div>
      <ErrorBanner message={message} onDismiss={() => setMessage(null)} />
      <DialogHost />
    </div>
  );
}
