// How an editor window takes in tabs from other windows: the seed it was opened with (not in
// "main") and every tab handed to it while it lives.

import { useEffect } from 'react';
import { takePendingSeedTab } from '../../foundation/ipc';
import type { TabSeedPayload } from '../../foundation/types';
import { useSubscription } from '../../foundation/useSubscription';
import { listen } from '../../framework/bridge';
import { ignoreFailure } from '../../framework/ignored';
import { useRunOnce } from '../../foundation/useRunOnce';
import type { TabList } from './tabList';

export function useSeedIntake(label: string, list: TabList): void {
  const takeSeedOnce = useRunOnce();
  useEffect(() => {
    if (label === 'main' || !takeSeedOnce()) return;
    takePendingSeedTab().then((seed) => seed && list.seedInitialTab(seed), ignoreFailure('taking the tab handed to this window'));
  }, [label, list, takeSeedOnce]);
  useSubscription(() => listen<TabSeedPayload>('tab-incoming', (event) => list.receiveTab(event.payload)), [list]);
}
