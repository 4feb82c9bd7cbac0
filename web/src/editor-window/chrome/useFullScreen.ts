// Keeps the window and the native menu's Full Screen check in step with the window's full-screen mode.

import { useEffect, useEffectEvent, useRef } from 'react';
import { setFullScreenCheck } from '../../foundation/ipc';
import { useSubscription } from '../../foundation/useSubscription';
import { ignoreFailure } from '../../framework/ignored';
import { getCurrentWindow } from '../../framework/window';
import { useLatestCallback } from '../../foundation/useLatestCallback';

export const fullScreenFailedMessage = "This window couldn't go full screen.";

export function useFullScreen(mode: boolean, setMode: (on: boolean) => void, onError: (message: string) => void): void {
  const leave = useLatestCallback(() => setMode(false));
  const failed = useEffectEvent(() => onError(fullScreenFailedMessage));

  // The menu hears of every change after load, not of the initial off state.
  const initial = useRef(true);
  useEffect(() => {
    if (initial.current) {
      initial.current = false;
      return;
    }
    setFullScreenCheck(mode).catch(ignoreFailure('setting the full-screen check mark'));
  }, [mode]);

  useEffect(() => {
    getCurrentWindow()
      .setFullscreen(mode)
      .catch(() => {
        if (!mode) return; // leaving may fail without harm
        leave();
        failed();
      });
  }, [mode, leave]);

  // Leaving full screen by other means shows at the next resize.
  const inFullScreen = useLatestCallback(() => mode);
  const checking = useRef(false);
  useSubscription(
    () =>
      getCurrentWindow().onResized(() => {
        if (!inFullScreen() || checking.current) return;
        checking.current = true;
        getCurrentWindow()
          .isFullscreen()
          .then((on) => {
            if (!on && inFullScreen()) leave();
          }, ignoreFailure('asking whether the window is in full screen'))
          .finally(() => {
            checking.current = false;
          });
      }),
    [],
  );
}
