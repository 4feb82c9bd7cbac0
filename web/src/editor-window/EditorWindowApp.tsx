// The editor window: tabs with their documents, the banner, dialogs, and the window-wide
// behaviours wired together.

import { useCallback, useEffect, useLayoutEffect, useState } from 'react';
import { getCurrentWindow } from '../framework/window';
import { defaultPreferences } from '../foundation/defaultPreferences';
import { DialogHost } from '../foundation/dialogs';
import { useUiLanguage } from '../foundation/i18n';
import { ignoreFailure } from '../framework/ignored';
import { setNativeTheme, setSpellLanguage, syncMenuState } from '../foundation/ipc';
import { usePreferences } from '../foundation/preferences';
import { cssVariables, nextTheme, useThemeAttribute } from '../foundation/theme';
import { DocumentTab, type EditorOptions } from './documents/DocumentTab';
import { windowDocumentEnvironment } from './documents/documentEnvironment';
import { RecentFiles } from './documents/recentFiles';
import type { AutoSaveOptions } from './documents/useAutoSave';
import { useExport } from '../editor/export/useExport';
import { useImageInsertion } from '../editor/image/imageInsertion';
import { useFindReplace } from '../editor/search/useFindReplace';
import { clearSpellCache } from '../editor/spelling/spellcheckExtension';
import { ErrorBanner } from './ErrorBanner';
import { EditorContextMenu, FindReplacePanel, ImageToolbar, preloadWindowParts, SelectionToolbar, SidebarContextMenu } from './lazyParts';
import { afterPaintWhenIdle } from '../editor/base/afterPaintWhenIdle';
import { TabBar } from './TabBar';
import { tabPath } from './tabs/tabRecords';
import { createTabTransfer } from './tabs/tabTransfer';
import { useSeedIntake } from './tabs/useSeedIntake';
import { useTabs } from './tabs/useTabs';
import { useRunOnce } from '../foundation/useRunOnce';
import { welcomeMarkdown } from './welcome';
import { useCloseGuard, useOpenRequests, useWindowDrop } from './windowBehaviours';
import { bodyFontWeight } from '../editor/bodyFontWeight';
import { useEditorContextMenu, useWindowContextMenu } from '../editor/formatting/useEditorContextMenu';
import { promptLinkUrl } from './actions/promptLinkUrl';
import { useCommands } from './actions/useCommands';
import { windowActions } from './actions/windowActions';
import { chromeLayout } from './chrome/chromeLayout';
import { StatusBar } from './chrome/StatusBar';
import { useFullScreen } from './chrome/useFullScreen';
import { useTextCounts } from './documents/useTextCounts';
import { copyPath, revealPath } from './pathActions';
import { Sidebar } from './sidebar/Sidebar';
import { useFolder } from './sidebar/useFolder';
import { useRecentFiles } from './sidebar/useRecentFiles';
import { useSidebarActions } from './sidebar/useSidebarActions';
import { useSidebarResize } from './sidebar/useSidebarResize';
import { useInstallPing } from './updates/useInstallPing';
import { useUpdater } from './updates/useUpdater';
// The toolbars' buttons (the tab bar's too) and the menus' look are part of the first paint.
import '../editor/formatting/formatting.css';
import './sidebar/sidebar.css';
import './windowChrome.css';

export function EditorWindowApp() {
  const { preferences, updatePreferences } = usePreferences();
  const [label] = useState(() => getCurrentWindow().label);
  const isMain = label === 'main';
  const [message, setMessage] = useState<string | null>(null);
  const [recent] = useState(() => new RecentFiles());
  const onNotice = useCallback((text: string) => setMessage(text), []);
  // What the first paint does not need comes after it: the floating toolbars are drawn from then
  // on, and the code of every part shown on demand is loaded then.
  const [pastFirstPaint, setPastFirstPaint] = useState(false);
  useEffect(
    () =>
      afterPaintWhenIdle(() => {
        setPastFirstPaint(true);
        void preloadWindowParts();
      }),
    [],
  );

  // Start-up requests, in order: the preferences (above), the recent list, the session (in
  // "main", inside useTabs), the pending seed (elsewhere), the held files.
  const recentList = useRecentFiles(recent, onNotice);
  const tabs = useTabs(welcomeMarkdown, windowDocumentEnvironment(recent), { persistSession: isMain, showError: onNotice });
  const { list } = tabs;

  useSeedIntake(label, list);
  const [transfer] = useState(() => createTabTransfer(list.detachTab, list.receiveTab, onNotice));
  const [fullScreen, setFullScreen] = useState(false);
  useFullScreen(fullScreen, setFullScreen, onNotice);
  const openOnce = useRunOnce();
  useOpenRequests(list, openOnce);

  const activePath = tabPath(tabs.activeTab);
  const activeEditor = tabs.activeEditor;
  const images = useImageInsertion({ editor: activeEditor, documentPath: activePath, preferences, onError: onNotice });
  const folder = useFolder(onNotice);
  useWindowDrop(list, onNotice, images.insertImageFromPath, folder.loadFolder);
  useCloseGuard(list, tabs.anyDirty);

  // Until the preferences arrive, the defaults are shown.
  const shown = preferences ?? defaultPreferences;

  // The writing tools act on the active tab's editor.
  const find = useFindReplace(activeEditor);
  const exporter = useExport({
    editor: activeEditor,
    documentPath: activePath,
    theme: shown.theme,
    exportPaperSize: shown.exportPaperSize,
    onError: onNotice,
  });

  // Updates and the install ping.
  const updater = useUpdater({ preferences, isPrimaryWindow: isMain, anyDirty: tabs.anyDirty, onNotice });
  useInstallPing(preferences);

  // The menu and the keyboard: one dispatcher.
  const toggleFullScreen = useCallback(() => setFullScreen((on) => !on), []);
  const actions = {
    ...windowActions(list, onNotice, toggleFullScreen),
    openFind: () => find.open(false),
    openReplace: () => find.open(true),
    exportHtml: () => void exporter.exportHtml(),
    exportPdf: () => void exporter.exportPdf(),
    pickImage: () => void images.pickImage(),
    openFolder: () => void folder.openFolder(),
    clearRecent: () => void recentList.clear(),
    checkForUpdates: updater.checkForUpdates,
  };
  useCommands({ editor: activeEditor, preferences, updatePreferences, actions, onError: onNotice });
  const contextMenu = useEditorContextMenu(activeEditor);
  useWindowContextMenu(activeEditor, contextMenu.open);
  const counts = useTextCounts(tabs.activeModel);

  // Reactions to the preferences.
  useThemeAttribute(shown.theme);
  useUiLanguage(preferences?.uiLanguage);
  const shownTheme = preferences?.theme;
  useEffect(() => {
    if (shownTheme) setNativeTheme(shownTheme).catch(ignoreFailure('setting the window theme'));
  }, [shownTheme]);
  useLayoutEffect(() => {
    if (!preferences) return;
    const style = document.documentElement.style;
    for (const [name, value] of Object.entries(cssVariables(preferences))) style.setProperty(name, value);
    style.setProperty('--lq-body-weight', String(bodyFontWeight(preferences.fontFamily)));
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
  const sidebarActions = useSidebarActions({
    openPath: (path) => void list.openFileInNewTab(path),
    retargetTabPaths: list.retargetTabPaths,
    onRecentFilesChanged: recentList.apply,
    onError: onNotice,
  });
  const resize = useSidebarResize(shown.sidebarWidthPx, (width) => updatePreferences({ sidebarWidthPx: width }));
  const menu = sidebarActions.menu;
  const menuTabId = menu ? tabs.tabs.find((t) => tabPath(t) === menu.target.path)?.id : undefined;
  const layout = chromeLayout(preferences, fullScreen);
  return (
    <div className="app-shell">
      {layout.tabBar && (
      <TabBar
        list={list}
        sidebarVisible={sidebarVisible}
        onToggleSidebar={toggleSidebar}
        onDetachTab={(id, x, y) => void transfer.detachToNewWindow(id, x, y)}
        onReattachTab={(id, target) => void transfer.reattachToWindow(id, target)}
        onCopyPath={(path) => void copyPath(path, onNotice)}
        onRevealPath={(path) => void revealPath(path, onNotice)}
      />
      )}
      <div className="app-body">
        {layout.sidebar && (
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
                onLoadError={onNotice}
                origin={menu}
                target={menu.target}
                isOpenInTab={menuTabId !== undefined}
                onClose={sidebarActions.closeMenu}
                actions={{
                  open: () => void list.openFileInNewTab(menu.target.path),
                  newFile: () => void sidebarActions.newFile(menu.target),
                  newFolder: () => void sidebarActions.newFolder(menu.target),
                  rename: () => void sidebarActions.rename(menu.target),
                  copyPath: () => void copyPath(menu.target.path, onNotice),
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
          {activeEditor && pastFirstPaint && <SelectionToolbar editor={activeEditor} onPromptLinkUrl={promptLinkUrl} onLoadError={onNotice} />}
          {activeEditor && contextMenu.state && (
            <EditorContextMenu
              onLoadError={onNotice}
              editor={activeEditor}
              state={contextMenu.state}
              onClose={contextMenu.close}
              onPromptLinkUrl={promptLinkUrl}
              onPickImage={actions.pickImage}
              onError={onNotice}
            />
          )}
          {activeEditor && pastFirstPaint && (
            <ImageToolbar
              key={tabs.activeTabId}
              editor={activeEditor}
              onPickReplacement={images.pickAndStoreImage}
              onError={onNotice}
              onLoadError={onNotice}
            />
          )}
          {find.visible && (
            <FindReplacePanel onLoadError={onNotice} find={find} />
          )}
        </main>
      </div>
      <ErrorBanner message={message} onDismiss={() => setMessage(null)} />
      {layout.statusBar && (
        <StatusBar
          counts={counts}
          saveStatus={tabs.activeTab.saveStatus}
          theme={shown.theme}
          onCycleTheme={() => updatePreferences({ theme: nextTheme(shown.theme) })}
        />
      )}
      <DialogHost />
    </div>
  );
}
