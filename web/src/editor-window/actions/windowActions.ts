// The editor window's own actions for the dispatcher, over its tab list.

import { errorText } from '../../foundation/errors';
import { openSettingsWindow } from '../../foundation/ipc';
import { ignoreFailure } from '../../framework/ignored';
import { getCurrentWindow } from '../../framework/window';
import type { TabList } from '../tabs/tabList';
import type { WindowActions } from './dispatchAction';

export const closeWindowFailedMessage = "Couldn't close the window.";

export function windowActions(list: TabList, onError: (message: string) => void, toggleFullScreen: () => void): WindowActions {
  return {
    newDocument: () => list.openNewTab(),
    openDocument: (path) => void list.openFileInNewTab(path).catch((err) => onError(errorText(err))),
    save: () => void list.activeModel.saveDocument(),
    saveAs: () => void list.activeModel.saveDocumentAs(),
    openSettings: (section) => void openSettingsWindow(section).catch(ignoreFailure('opening the settings window')),
    closeActiveTab: () => void list.closeTab(list.activeTab.id),
    closeWindow: () =>
      void getCurrentWindow()
        .close()
        .catch(() => onError(closeWindowFailedMessage)),
    toggleFullScreen,
  };
}
