import { useAppVersion } from '../../foundation/useAppVersion';
import { useTranslation } from '../../foundation/i18n';
import { ignoreFailure } from '../../framework/ignored';
import { openUrl } from '../../framework/opener';
import { BrandLogo } from '../BrandLogo';
import { productInfo } from '../productInfo';

export function AboutSection() {
  const { t } = useTranslation();
  const info = productInfo(useAppVersion());
  return (
    <section className="settings-about">
      <BrandLogo />
      <span className="settings-about-version">{t('settings.about.version', { version: info.version })}</span>
      <p className="settings-about-description">{t('settings.about.description')}</p>
      <a
        className="settings-about-website"
        href={info.websiteUrl}
        onClick={(event) => {
          event.preventDefault();
          openUrl(info.websiteUrl).catch(ignoreFailure('opening the web site'));
        }}
      >
        {t('settings.about.website')}
      </a>
    </section>
  );
}
